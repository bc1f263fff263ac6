// Status queries, master servers and the remote console.
#include "core/clock.h"
#include "core/command/command.h"
#include "core/error.h"
#include "server/server.h"
#include "server/server_fixture.h"
#include "support/drop.h"
#include "support/shell.h"

using testing::HasSubstr;

namespace {

// The key is the SHA-256 digest of the password, and the result is Base64 on a single line. Both
// arguments stand between single quotes in the shell command, so neither may contain one.
std::string EncryptWithOpenSsl(std::string_view text, std::string_view password)
{
    return Support::Shell(Str::Format("printf %%s '%s' | openssl enc -aes-256-ecb -a -A "
                                      "-K $(printf %%s '%s' | sha256sum | cut -c1-64) | tr -d '\\n'",
                                      text, password));
}

std::string Encrypted(std::string_view method, std::string_view text, std::string_view password = "secret")
{
    return Str::Format("srcon %s \"%s\"", method, EncryptWithOpenSsl(text, password));
}

// Waits out the throttle: a command is accepted sooner than a refusal is answered.
std::string AskPatiently(const Host& host, std::string_view request, bool refused)
{
    Sys::SleepFor(refused ? 610 : 190);
    return host.Ask(request);
}

const Cmd::FunctionCmd chatterCmd("test.chatter", Cmd::BASE, "prints LINES lines of LENGTH", [](const Cmd::Args& args) {
    for (int line = 0; line < Str::ToInt(args.Argv(1)); line++) {
        Cmd::Print(std::string(Str::ToInt(args.Argv(2)), 'x'));
    }
});

// With no argument, it prints again in the command that it queues.
const Cmd::FunctionCmd ownerCmd("test.owner", Cmd::BASE, "prints whose command it is", [](const Cmd::Args& args) {
    Cmd::Print(Cmd::DescribeOwner(Cmd::RunningCommandOwner()));
    // The queued command has an argument, so it prints once more and queues nothing further.
    if (args.Argc() == 1) {
        Cmd::GetEnvironment().ExecuteAfter("test.owner again", false);
    }
});

const Cmd::FunctionCmd failCmd("test.fail", Cmd::BASE, "queues a command and drops", [](const Cmd::Args&) {
    // Queued before the drop, so that a test can see whether the queue outlives the command that
    // failed.
    Cmd::GetEnvironment().ExecuteAfter("echo afterwards", false);
    Sys::Drop("failed");
});

} // namespace

TEST_F(ServerTest, ByDefaultNothingIsAdvertised)
{
    const Host master;
    Set("sv_master1", NET_AdrToStringwPort(master.Address()));
    StartMap();
    Run();
    // Ask returns the first connectionless datagram waiting, so a heartbeat sent to this master
    // would show up here as a wrong answer.
    for (const char* request : {"getinfo x", "getstatus", "ping", "rconinfo"}) {
        EXPECT_EQ(master.Ask(request), "") << request;
    }
    Console("set server.private 0");
    EXPECT_EQ(Cvar::GetValue("server.private"), "3");
}

TEST_F(ServerTest, PublicServerAnswersQueriesAndSendsHeartbeats)
{
    const Host master;
    Set("server.private", "0");
    Set("sv_master3", NET_AdrToStringwPort(master.Address()));
    Set("sv_hostname", "Home");
    Set("sv_privateClients", "2");
    StartMap();
    Run(2);
    EXPECT_EQ(master.NextReply(), "heartbeat Vostrel\n");
    // An empty reply means that nothing more is waiting, so two frames sent one heartbeat and not
    // two. The join below causes the next.
    EXPECT_EQ(master.NextReply(), "");
    Join();
    EXPECT_EQ(master.NextReply(), "heartbeat Vostrel\n");
    Run(2);

    // The two private slots are taken off the 20, which gives 18 here. The status reply further
    // down reports 20 and 2 separately.
    EXPECT_EQ(master.Ask("getinfo word"),
              "infoResponse\n\\bots\\0\\challenge\\word\\clients\\1\\gamename\\vtl\\hostname"
              "\\Home\\mapname\\rooms\\protocol\\86\\serverload\\-1\\sv_maxclients\\18");
    // A backslash separates keys and values in an info string, so such a challenge could add keys
    // of its own and is left out.
    EXPECT_THAT(master.Ask("getinfo a\\\\b"), testing::Not(HasSubstr("challenge")));
    EXPECT_EQ(master.Ask("getstatus word"),
              "statusResponse\n\\challenge\\word\\mapname\\rooms\\pakname\\map-rooms\\protocol\\86\\sv_floodProtect\\0"
              "\\sv_hostname\\Home\\sv_maxRate\\0\\sv_maxclients\\20\\sv_privateClients\\2\\timelimit\\0\\version\\" +
                  Cvar::GetValue("version") + "\n0 0 \"Ada\"\n");
    EXPECT_EQ(master.Ask("ping"), "ack\n");
    EXPECT_EQ(master.Ask("PING"), "");
    EXPECT_EQ(master.Ask("rconinfo"),
              "rconInfoResponse\n\\challenge\\0\\encryption\\AES256\\key\\SHA256\\secure\\0\\timeout\\5\n");

    SV_Shutdown("");
    EXPECT_EQ(master.NextReply(), "heartbeat Vostrel-dead\n");
}

TEST_F(ServerTest, StatusQueriesAreLimitedPerNetworkAndInAll)
{
    StartMap();
    const auto refused = [](uint8_t network, uint8_t host) {
        return SV_CheckDRDoS({.type = netadrtype_t::NA_IP, .ip = {203, 0, network, host}});
    };
    // Hosts of one network share a limit: five requests pass, and the sixth is refused although
    // its address is new.
    for (uint8_t host = 1; host <= 6; host++) {
        EXPECT_EQ(refused(0, host), host == 6);
    }
    // Networks 1 to 43 each get one request through. The one from network 44 is refused although
    // its own network has sent nothing, because the limit for all senders together is reached.
    for (uint8_t network = 1; network <= 44; network++) {
        EXPECT_EQ(refused(network, 1), network == 44);
    }
    // A local sender is answered even while the common limit is used up.
    EXPECT_FALSE(SV_CheckDRDoS(Host().Address()));
    // Two seconds of frames free both limits, so the network that was refused first is answered
    // again.
    Run(2000 / FRAME_MSEC);
    EXPECT_FALSE(refused(0, 1));
}

TEST_F(ServerTest, EncryptedCommandNeedsTheKeyAndAFreshChallenge)
{
    Set("server.private", "1");
    Set("rcon.server.password", "secret");
    Set("rcon.server.secure", "1");
    StartMap();
    const Host admin;
    EXPECT_EQ(AskPatiently(admin, Encrypted("PLAIN", "echo hello"), false), "print\nhello \n");
    EXPECT_EQ(AskPatiently(admin, Encrypted("PLAIN", "echo hello", "guess"), true), "error\nError during decryption");
    EXPECT_EQ(AskPatiently(admin, "srcon PLAIN \"\"", true), "error\nMissing command");
    // At level 1 a plain rcon is refused even with the right password.
    EXPECT_EQ(AskPatiently(admin, "rcon secret echo hello", true), "error\nWeak security");

    Set("rcon.server.secure", "2");
    // The challenge goes inside the encrypted text, in front of the command. It serves once, so
    // sending the same bytes again below is refused.
    const std::string request = Encrypted("CHALLENGE", admin.GetChallenge() + " echo once");
    EXPECT_EQ(AskPatiently(admin, request, false), "print\nonce \n");
    EXPECT_EQ(AskPatiently(admin, request, true), "error\nMismatched challenge");
}

TEST_F(ServerTest, RemoteConsoleThrottlesSplitsItsOutputAndSurvivesADrop)
{
    Set("rcon.server.password", "secret");
    StartMap();
    const Host admin;
    // A wrong password gets no answer at all. The log names the sender and the command but must
    // not show the password that was tried.
    EXPECT_EQ(AskPatiently(admin, "rcon hunter2 echo no", true), "");
    EXPECT_THAT(log.Text(), HasSubstr("Bad rcon from 127.0.0.1:\nBad password\necho no"));
    EXPECT_FALSE(log.Contains("hunter2"));

    // The cases are two long lines, many short ones, and one line too long for a single reply.
    for (const auto& [lines, length] : {std::pair(2, 16378), {400, 100}, {1, 40000}}) {
        const std::string first =
            AskPatiently(admin, Str::Format("rcon secret test.chatter %d %d", lines, length), false);
        const std::string second = admin.NextReply();
        EXPECT_LT(Net::OOBHeader().size() + first.size(), size_t{MAX_MSGLEN});
        // Nothing may be lost at the split. 400 lines of 100 characters, each with a newline, make
        // 40400, and the "print\n" in front of both replies adds 12.
        EXPECT_EQ(first.size() + second.size(), lines * (length + 1) + 2 * std::string_view("print\n").size());
    }

    EXPECT_EQ(Support::DropMessage([&] { AskPatiently(admin, "rcon secret test.fail", false); }), "failed");
    // Asked without a wait, so the throttle must still hold after the drop and leave the request
    // unanswered.
    EXPECT_EQ(admin.Ask("rcon secret echo hasty"), "");
    // The empty console command prints nothing itself. The text comes from the echo that test.fail
    // queued before it dropped.
    EXPECT_EQ(Console(""), "afterwards \n");
}

TEST_F(ServerTest, RemoteConsoleRunsAsItsOperatorAndChangesNothingOnlyThePlayerMay)
{
    Set("rcon.server.password", "secret");
    StartMap();
    const Host admin;
    // The second line comes from the queued command, which must keep the owner of the one that
    // queued it and still print into the same reply.
    EXPECT_EQ(AskPatiently(admin, "rcon secret test.owner", false), "print\nthe remote console\nthe remote console\n");

    AskPatiently(admin, "rcon secret set rcon.server.password open", false);
    EXPECT_EQ(Cvar::GetValue("rcon.server.password"), "secret");
    EXPECT_TRUE(log.Contains("Not changing rcon.server.password for the remote console: only the player sets it"));
    // Once the remote command is done, its owner must not linger, or later commands would run
    // under the wrong name.
    EXPECT_EQ(Cmd::DescribeOwner(Cmd::RunningCommandOwner()), "no one");
}
