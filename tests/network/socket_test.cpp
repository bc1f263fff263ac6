// Opening the sockets, and datagrams that really cross them.

#include "core/clock.h"
#include "network/network_fixture.h"

namespace {

using enum netadrtype_t;
using Sockets = NetworkTest;

// Opens the engine's sockets under different cvars and checks what crosses them. Configure sets
// the cvars and opens the sockets, a Peer plays the other host, and NET_SendPacket and Receive are
// the engine's two ends. The tests share the process's network and the fixture's log, so a port
// that a Peer holds is taken for the engine too.
TEST_F(Sockets, CarryDatagramsInBothFamilies)
{
    Configure();
    for (const char* host : {"127.0.0.1", "::1"}) {
        const Peer peer(host);
        ExpectExchange(peer, peer.Address());
    }
}

TEST_F(Sockets, OfAServerTakeTheNextFreePort)
{
    const Peer otherServer("0.0.0.0:27960");
    // The peer already holds 27960, so IPv4 ends on 27961. The port 80 asked for on IPv6 comes out
    // as 1024, the lowest unprivileged one.
    Configure({{"sv_running", "1"}, {"net_port6", "80"}});
    EXPECT_STREQ(Cvar_VariableString("net_currentPort"), "27961");
    EXPECT_STREQ(Cvar_VariableString("net_currentPort6"), "1024");

    // Clears what the opening above logged, so that Text shows whether NET_Config stays silent
    // when no cvar has changed.
    log.Take();
    NET_Config(true);
    EXPECT_EQ(log.Text(), "");

    Configure({{"sv_running", "0"}});
    // With sv_running at 0 the port lies at least ten above the 27960 where a server starts.
    EXPECT_GT(Cvar_VariableIntegerValue("net_currentPort"), 27969);
}

TEST_F(Sockets, ThatCannotBeOpenedLoseTheirPackets)
{
    const Peer peer("127.0.0.1");
    Configure({{"net_enabled", "1"}, {"net_ip", "203.0.113.1"}, {"net_mcast6addr", "::nonsense"}});
    EXPECT_TRUE(log.Contains("Couldn't bind to an IPv4 address."));
    EXPECT_STREQ(Cvar_VariableString("net_currentPort"), "0");
    EXPECT_STREQ(Cvar_VariableString("net_currentPort6"), "0");
    // The 1 of net_enabled plus 8, which the unusable multicast group adds.
    EXPECT_EQ(NET_EnabledFlags(), 9);

    NET_SendPacket(netsrc_t::NS_CLIENT, 1, "x", peer.Address());
    EXPECT_FALSE(peer.Receive(20));
}

TEST_F(Sockets, RefuseADatagramThatFillsTheBuffer)
{
    Configure({{"sv_running", "1"}});
    const Peer peer("127.0.0.1");
    // The refused sizes go first, so the first datagram that Receive returns must be the last one
    // sent. At 32768 bytes a datagram fills the buffer and cannot be told from one that was cut
    // off; 32767 leaves a byte free.
    for (const size_t size : {32768, 40000, 32767}) {
        peer.Send(Address("127.0.0.1:27960"), std::string(size, 'x'));
    }
    EXPECT_EQ(Receive().value().text.size(), 32767u);
    EXPECT_TRUE(log.Contains("Oversize packet from 127.0.0.1"));
}

TEST_F(Sockets, HoldBackDelayedPackets)
{
    const Peer peer("127.0.0.1");
    // The delay grows as the game slows: 50 / 0.5 = 100 ms. A timescale of 0 cannot divide it, so
    // the plain 50 ms hold.
    for (const auto& [timescale, delay] : {std::pair{"0.5", 100}, {"0", 50}}) {
        Configure({{"cl_packetdelay", "50"}, {"timescale", timescale}});
        const int start = Sys::Milliseconds();
        NET_SendPacket(netsrc_t::NS_CLIENT, 1, "x", peer.Address());
        bool arrived = false;
        for (int frame = 0; frame < 1000 && !arrived; frame++) {
            // A held packet leaves during a flush, so the loop flushes before each short wait.
            NET_FlushPacketQueue();
            arrived = peer.Receive(2).has_value();
        }
        EXPECT_TRUE(arrived);
        EXPECT_GE(Sys::Milliseconds() - start, delay);
    }
}

TEST_F(Sockets, ReachAServerByBroadcast)
{
    Configure({{"sv_running", "1"}});
    NET_SendPacket(netsrc_t::NS_CLIENT, 3, "who", {.type = NA_BROADCAST, .port = Address("0.0.0.0:27960").port});
    const Datagram heard = Receive().value();
    EXPECT_EQ(heard.text, "who");
    // The sender is lan0's address, so the broadcast went out by that link.
    EXPECT_STREQ(NET_AdrToString(heard.from), "198.51.100.7");
}

TEST_F(Sockets, ReachAServerByMulticastWhileItIsInTheGroup)
{
    const netadr_t group{.type = NA_MULTICAST6, .port = Address("0.0.0.0:27960").port};
    const auto heardByGroup = [&](int timeoutMs) {
        // Reads off what earlier attempts left, so that an old datagram cannot pass for the new
        // one.
        while (Receive(20)) {
        }
        NET_SendPacket(netsrc_t::NS_CLIENT, 3, "who", group);
        return Receive(timeoutMs).has_value();
    };

    // Bound to every address, then to lan0's own. In both cases the membership must outlast a
    // reopening without a second join.
    for (const char* bound : {"::", "fd00::7"}) {
        Configure({{"sv_running", "1"}, {"net_mcast6iface", "lan0"}, {"net_ip6", bound}});
        NET_JoinMulticast6();
        EXPECT_TRUE(heardByGroup(3000)) << log.Text();
        Configure({{"net_socksPort", bound == std::string("::") ? "1" : "2"}}); // any change reopens the sockets
        EXPECT_TRUE(heardByGroup(3000)) << log.Text();
        NET_LeaveMulticastGroup6();
        EXPECT_FALSE(heardByGroup(50));
    }
}

} // namespace
