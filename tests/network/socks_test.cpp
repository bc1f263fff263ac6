// The SOCKS5 relay, against a real server and against scripted replies.

#include "core/clock.h"
#include "network/network_fixture.h"
#include "network/socket/open_sockets.h"
#include "network/socket/resolver.h"
#include "support/scratch_directory.h"

#include <csignal>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// The hash of the password "sesame".
constexpr const char* PASSWORD_HASH = "$5$halvane$cd1iRzcwLeIVsYNuJZpkTL.7/4fo7xfJLAVHJcsWkJ/";

// Runs danted on 127.0.0.1:1080. It checks passwords against the system's accounts, so this process's mount namespace
// gets account files that know the user "player".
class SocksServer {
public:
    explicit SocksServer(const char* method)
    {
        // Both accounts have the id 0, the one id that EnterPrivateNetwork maps in the user
        // namespace.
        files.Write("passwd", "root:x:0:0::/:/bin/false\nplayer:x:0:0::/:/bin/false\n");
        files.Write("shadow", Str::Format("player:%s:::::::\n", PASSWORD_HASH));
        // The mounts come before the spawn, because danted inherits the mount namespace and has to
        // find "player" in it.
        EXPECT_EQ(mount(files.Path("passwd").c_str(), "/etc/passwd", "", MS_BIND, nullptr), 0);
        EXPECT_EQ(mount(files.Path("shadow").c_str(), "/etc/shadow", "", MS_BIND, nullptr), 0);

        const std::string config = files.Path("conf");
        const std::string pidFile = files.Path("pid");
        files.Write("conf", Str::Format("logoutput: %s\ninternal: 127.0.0.1 port = 1080\nexternal: 198.51.100.7\n"
                                        "socksmethod: %s\nclient pass { from: 0/0 to: 0/0 }\n"
                                        "socks pass { from: 0/0 to: 0/0 }\n",
                                        files.Path("log"), method));
        const char* arguments[] = {"/usr/sbin/danted", "-f", config.c_str(), "-p", pidFile.c_str(), nullptr};
        EXPECT_EQ(posix_spawn(&pid, arguments[0], nullptr, nullptr, const_cast<char**>(arguments), environ), 0);

        // Waits at most 5 s (500 times 10 ms) until the log says that the server runs; a
        // connection made earlier could be refused.
        for (int tries = 0; tries < 500 && files.Read("log").find("running") == std::string::npos; tries++) {
            Sys::SleepFor(10);
        }
    }

    ~SocksServer()
    {
        // With a pid of 0, kill would signal the test's whole process group. Waiting for the end
        // frees port 1080 for the next server.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        // A lazy unmount succeeds even while something still has the file open.
        umount2("/etc/passwd", MNT_DETACH);
        umount2("/etc/shadow", MNT_DETACH);
    }

    std::string Log() const { return files.Read("log"); }

private:
    // Members go after the destructor's body, so the directory outlives the server that logs into
    // it and the mounts that show its files.
    Support::ScratchDirectory files;
    pid_t pid = 0;
};

class Socks : public NetworkTest {
protected:
    // The defaults fit a SocksServer that asks for no password.
    void Connect(const std::string& username = "", const std::string& password = "", const std::string& port = "1080")
    {
        Configure({{"net_socksEnabled", "1"},
                   {"net_socksServer", "127.0.0.1"},
                   {"net_socksPort", port},
                   {"net_socksUsername", username},
                   {"net_socksPassword", password}});
    }

    // Connects to a server that answers each request with the next reply.
    void ConnectToScript(const std::vector<std::string>& replies)
    {
        const Net::Socket listener(AF_INET, SOCK_STREAM);
        // Port 0 lets the kernel pick a free one; BoundAddress tells below which it was.
        const Net::SocketAddress address = Net::ToSocketAddress(Address("127.0.0.1:0"));
        ASSERT_EQ(bind(listener.Descriptor(), address.Get(), address.length), 0);
        ASSERT_EQ(listen(listener.Descriptor(), 1), 0);
        // On Linux the timeout also ends accept, so join cannot wait forever when the engine does
        // not connect.
        listener.SetOption(SOL_SOCKET, SO_RCVTIMEO, timeval{5, 0});

        // The replies come from a second thread, because Connect runs the engine's side of the
        // exchange on this one.
        std::thread server([&] {
            const int client = accept(listener.Descriptor(), nullptr, nullptr);
            for (const std::string& reply : replies) {
                char request[600];
                recv(client, request, sizeof(request), 0);
                // Without MSG_NOSIGNAL, a connection that the engine has already closed would end
                // the test with SIGPIPE.
                send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            close(client);
        });
        Connect("", "", std::to_string(Net::GetPort(listener.BoundAddress())));
        server.join();
    }

    // Whether a peer sees another sender than the engine's own socket.
    static bool IsRelayed()
    {
        const Peer peer("198.51.100.7");
        // The exchange has to work by relay and directly alike, so a false result still means that
        // packets arrive.
        ExpectExchange(peer, peer.Address());
        NET_SendPacket(netsrc_t::NS_CLIENT, 1, "x", peer.Address());
        return Net::GetPort(peer.Receive().value().from) != Cvar_VariableIntegerValue("net_currentPort");
    }
};

TEST_F(Socks, RelaysThroughAnOpenServer)
{
    const SocksServer server("none");
    Connect();
    EXPECT_TRUE(IsRelayed()) << log.Text() << server.Log();
}

TEST_F(Socks, RelaysOnlyWithTheRightPassword)
{
    const SocksServer server("username");
    Connect("player", "sesame");
    EXPECT_TRUE(IsRelayed()) << log.Text() << server.Log();
    // The password must not reach the log, even when the login succeeds.
    EXPECT_FALSE(log.Contains("sesame"));

    Connect("player", "wrong");
    EXPECT_TRUE(log.Contains("NET_OpenSocks: authentication failed"));
    EXPECT_FALSE(IsRelayed());

    // These are 6 + 256 = 262 bytes, while the protocol gives the length in one byte. Cut to that
    // byte, 262 becomes 6, and the server would see the right password "sesame".
    Connect("player", "sesame" + std::string(256, 'x'));
    EXPECT_TRUE(log.Contains("longer than 255 bytes"));
    EXPECT_FALSE(IsRelayed());
}

TEST_F(Socks, GoesDirectlyAfterABadReply)
{
    // The replies in the order they are sent, then the notice they must cause. The "s" suffix
    // keeps zero bytes that would otherwise end the string. The fifth case stops at nine bytes,
    // one short of a full reply with an IPv4 address.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"\5\xff"}, "request denied\n"},
        {{"\4\0"s}, "bad response"},
        {{"\5\0\0"s}, "bad response"},
        {{"\5\0"s, "\5\7"}, "request denied: 7"},
        {{"\5\0"s, "\5\0\0\1\x7f\0\0\1\4"s}, "bad response"},
        {{"\5\0"s, "\5\0\0\4\x7f\0\0\1\4\0"s}, "relay address is not IPV4: 4"},
    };
    for (const auto& [replies, notice] : cases) {
        ConnectToScript(replies);
        // Take also empties the log, so a notice cannot count for the next case.
        EXPECT_NE(log.Take().find("NET_OpenSocks: "s + notice), std::string::npos) << notice;
        EXPECT_FALSE(Net::sockets.relay);
    }
}

TEST_F(Socks, IgnoresMalformedDatagramsOfTheRelay)
{
    // The second scripted reply names this address as the relay's: its last two bytes, 4 and 0,
    // are the port 4 * 256 + 0 = 1024.
    const Peer relay("127.0.0.1:1024");
    ConnectToScript({"\5\0"s, "\5\0\0\1\x7f\0\0\1\4\0"s});
    NET_SendPacket(netsrc_t::NS_CLIENT, 2, "hi", Address("10.1.2.3:258"));
    const Datagram request = relay.Receive().value();
    EXPECT_EQ(request.text, "\0\0\0\1\12\1\2\3\1\2hi"s);

    // The first is shorter than the header and the second has address type 3 instead of 1. The
    // good one goes last, so receiving "yes" first shows that the others were dropped.
    for (const std::string& datagram : {"\0\0\0\1\12"s, "\0\0\0\3\12\1\2\3\1\2no"s, "\0\0\0\1\12\1\2\3\1\2yes"s}) {
        relay.Send(request.from, datagram);
    }
    const Datagram answer = Receive().value();
    EXPECT_EQ(answer.text, "yes");
    // The sender is the address in the header, not that of the relay.
    EXPECT_STREQ(NET_AdrToStringwPort(answer.from), "10.1.2.3:258");
}

} // namespace
