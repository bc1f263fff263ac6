// The handshake, the parser and the key pair against hostile peers.
#include "client/client_fixture.h"
#include "client/connection/key_pair.h"
#include "client/connection/reliable.h"
#include "core/cvar/legacy_cvar.h"
#include "core/cvar/registry.h"
#include "filesystem/roots.h"
#include "network/coding/delta.h"
#include "support/log_capture.h"
#include "support/shell.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr const char* STRANGER = "127.0.0.1:9";

class Connection : public ClientTest {
protected:
    // A negative number removes that entity.
    std::string SendSnapshot(int age, const std::vector<int>& numbers, int areaBytes = 0)
    {
        return Send([&](msg_t& msg) {
            MSG_WriteByte(msg, svc_snapshot);
            MSG_WriteLong(msg, 50 * sequence);
            MSG_WriteByte(msg, age);
            MSG_WriteByte(msg, 0);
            MSG_WriteByte(msg, areaBytes);
            MSG_WriteDeltaPlayerstate(msg, nullptr, {});
            MSG_WriteShort(msg, -1);
            for (const int number : numbers) {
                entityState_t entity{};
                entity.number = std::abs(number);
                MSG_WriteDeltaEntity(msg, number < 0 ? &entity : nullptr, number < 0 ? nullptr : &entity, true);
            }
            MSG_WriteBits(msg, ENTITYNUM_NONE, GENTITYNUM_BITS);
        });
    }

    static std::vector<int> EntityNumbers()
    {
        std::vector<int> numbers;
        for (const entityState_t& entity : cl.snap.entities) {
            numbers.push_back(entity.number);
        }
        return numbers;
    }
};

TEST_F(Connection, OnlyTheServerCanAdmitOrRefuse)
{
    Support::RunScript(R"(connect -4 "VTL://secret@127.0.0.1:5000/path")");
    EXPECT_EQ(cls.servername, "127.0.0.1:5000");
    EXPECT_STREQ(Cvar_VariableString("password"), "secret");
    EXPECT_THAT(Support::RunScript("clientinfo"), testing::Not(HasSubstr("secret")));

    Reply("127.0.0.1:5001", "challengeResponse abc");
    Reply("127.0.0.1:5000", "connectResponse");
    EXPECT_EQ(cls.state, CONNSTATE_CHALLENGING);
    cls.realTime += 1000000;
    Reply("127.0.0.1:5001", "connectResponse");
    EXPECT_EQ(cls.state, CONNSTATE_CONNECTED);

    cls.realTime += 2999;
    EXPECT_EQ(Reply("127.0.0.1:5001", "disconnect"), "");
    cls.realTime++;
    EXPECT_EQ(Reply(STRANGER, "disconnect"), "");
    EXPECT_EQ(Reply(STRANGER, "print\n[err_dialog]Go away"), "");
    EXPECT_EQ(Reply("127.0.0.1:5001", "disconnect"), "Server disconnected for unknown reason");
    EXPECT_EQ(Reply("127.0.0.1:5001", "print\n[ERR_DIALOG]Go away"), "Go away");
}

TEST_F(Connection, SequencedPacketsFromAStrangerDoNotCountAsTheServerSpeaking)
{
    Connect();
    cls.realTime += 5000;
    MessageBuffer forged;
    forged.oob = true;
    MSG_WriteLong(forged, 1);
    MSG_WriteLong(forged, 0);
    CL_PacketEvent(Address(STRANGER), forged);
    EXPECT_EQ(Reply("loopback", "disconnect"), "Server disconnected for unknown reason");
}

// The engine's shared cvars and those that only servers (and modules) created are the server's to set, as the server's;
// the engine's others stay out of its reach, even with the system-info flag that a module adds, and so do the cvars
// that the player created.
TEST_F(Connection, SystemInfoSetsOnlySharedCvars)
{
    Cmd::ExecutePlayerCommand("set p_mine 1", Cmd::PlayerOrigin::TYPED);
    Cvar::AddFlags("cl_consoleCommand", Cvar::SYSTEMINFO);
    Cvar::AddFlags("cl_timeNudge", Cvar::SYSTEMINFO);
    Connect();
    EXPECT_EQ(SendGamestate(R"(\activeAction\quit\fs_basepak\evil\cl_running\0\sv_cheats\0\g_own\7)"
                            R"(\cl_consoleCommand\writebindings autoexec.cfg\cl_timeNudge\9\p_mine\2)"),
              "");
    Cvar::ClearFlags("cl_consoleCommand", Cvar::SYSTEMINFO);
    Cvar::ClearFlags("cl_timeNudge", Cvar::SYSTEMINFO);
    const std::pair<std::string_view, std::string_view> kept[] = {
        {"activeAction", ""},         {"fs_basepak", "vostrel"}, {"cl_running", "1"},
        {"cl_consoleCommand", "say"}, {"cl_timeNudge", "0"},     {"p_mine", "1"},
    };
    for (const auto& [name, value] : kept) {
        EXPECT_EQ(Cvar::GetValue(name), value) << name;
    }
    EXPECT_EQ(Cvar_VariableIntegerValue("sv_cheats"), 0);
    EXPECT_STREQ(Cvar_VariableString("g_own"), "7");
    EXPECT_EQ(Cvar::SetterOf("g_own"), (Cmd::CommandOwner{.server = true}));
    EXPECT_EQ(Cvar::SetterOf("sv_cheats"), (Cmd::CommandOwner{.server = true}));
}

// The connect text runs again as whoever gave it, not as whoever asks for it again.
TEST_F(Connection, ReconnectRunsTheConnectAsWhoeverGaveIt)
{
    const Cmd::CommandOwner package{.package = true};
    Cmd::ExecuteOwnedCommand("connect 127.0.0.1:5000", package);
    Cmd::ExecutePlayerCommand("reconnect", Cmd::PlayerOrigin::TYPED);
    Cmd::ExecuteCommandBuffer();
    EXPECT_EQ(cls.reconnectAuthor.owner, package);
    EXPECT_FALSE(cls.reconnectAuthor.hand);

    Cmd::ExecutePlayerCommand("connect 127.0.0.1:5001", Cmd::PlayerOrigin::COMMAND_LINE);
    Cmd::ExecuteOwnedCommand("reconnect", package);
    Cmd::ExecuteCommandBuffer();
    EXPECT_EQ(cls.reconnectAuthor.hand, Cmd::PlayerOrigin::COMMAND_LINE);
}

// Only the player's hand chooses where the remote console's commands go, how securely, and with which password: a
// package cannot have them sent in the clear to a destination of its own. The level that a server gives in answer is
// taken only when the player asked for it.
TEST_F(Connection, TheRemoteConsolesClientSettingsAreThePlayers)
{
    const Cmd::CommandOwner package{.package = true};
    const auto asPlayer = [](std::string_view text) { Cmd::ExecutePlayerCommand(text, Cmd::PlayerOrigin::TYPED); };
    asPlayer("set rcon.client.secure 2");
    for (const std::string_view set :
         {"set rcon.client.destination 127.0.0.1:9", "set rcon.client.secure 0", "set rcon.client.password leaked"}) {
        Cmd::ExecuteOwnedCommand(set, package);
    }
    EXPECT_EQ(Cvar::GetValue("rcon.client.destination"), "");
    EXPECT_EQ(Cvar::GetValue("rcon.client.secure"), "2");
    EXPECT_EQ(Cvar::GetValue("rcon.client.password"), "");

    Connect();
    Cmd::ExecuteOwnedCommand("rconDiscover", package);
    Reply("loopback", "rconInfoResponse\n\\secure\\0\n");
    EXPECT_EQ(Cvar::GetValue("rcon.client.secure"), "2");
    asPlayer("rconDiscover");
    Reply("loopback", "rconInfoResponse\n\\secure\\1\n");
    EXPECT_EQ(Cvar::GetValue("rcon.client.secure"), "1");
}

TEST_F(Connection, SnapshotsMergeWithTheirBaseAndMalformedOnesDrop)
{
    Connect();
    EXPECT_EQ(SendSnapshot(0, {1, 5, 9}), "");
    EXPECT_EQ(SendSnapshot(1, {3, -5}), "");
    EXPECT_THAT(EntityNumbers(), ElementsAre(1, 3, 9));

    sequence += 40;
    EXPECT_EQ(SendSnapshot(9, {7}), "");
    EXPECT_EQ(cl.snap.messageNum, 2) << "the slot of its base holds an older snapshot";

    EXPECT_THAT(SendSnapshot(0, {4, 4}), HasSubstr("entity 4 follows entity 4"));
    EXPECT_EQ(SendSnapshot(0, {}, 33), "CL_ParseSnapshot: Invalid size 33 for areamask.");
    EXPECT_THAT(Send([](msg_t& msg) { MSG_WriteByte(msg, 9); }), HasSubstr("Illegible server message 9"));
}

// The delta base is judged before the area mask is read, so a mask that is then refused comes too late to keep a
// demo from starting or the notice of an unusable base from being given.
TEST_F(Connection, ASnapshotsBaseIsJudgedBeforeItsAreaMask)
{
    Connect();
    const Support::LogCapture log;
    Cvar_Set("cl_autorecord", "1");
    const std::string refused = "CL_ParseSnapshot: Invalid size 33 for areamask.";
    EXPECT_EQ(SendSnapshot(0, {}, 33), refused);
    Cvar_Set("cl_autorecord", "0");
    EXPECT_TRUE(clc.demoRecording);
    EXPECT_TRUE(clc.demoWaiting);
    EXPECT_THAT(log.Text(), HasSubstr("recording to demos/"));

    EXPECT_EQ(SendSnapshot(0, {}, 33), refused);
    EXPECT_FALSE(clc.demoWaiting);

    EXPECT_EQ(SendSnapshot(1, {}, 33), refused);
    EXPECT_THAT(log.Text(), HasSubstr("Delta from invalid frame"));
}

TEST_F(Connection, AnOverflowedRingStillAllowsADisconnect)
{
    Connect();
    for (int i = 0; i < MAX_RELIABLE_COMMANDS; i++) {
        CL_AddReliableCommand(std::string(2000, 'x'));
    }
    EXPECT_EQ(Support::DropMessage([] { CL_AddReliableCommand("more"); }), "Client command overflow");
    EXPECT_EQ(Support::DropMessage([] { CL_Disconnect(true); }), "");
}

TEST_F(Connection, AnswersAKeyChallengeThatOpensslEncrypted)
{
    CL_LoadRSAKeys();
    const std::string inHome = "cd " + FS::homePath + " && ";
    EXPECT_THAT(Support::Shell(inHome + "stat -c %a pubkey && sexp-conv < pubkey"),
                testing::AllOf(testing::StartsWith("600"), HasSubstr("rsa-pkcs1")));
    const std::string ciphertext = Support::Shell(
        inHome + R"(printf 'asn1=SEQUENCE:key\n[key]\nn=INTEGER:0x%s\ne=INTEGER:65537\n' )" + CL_PublicKeyText() +
        R"( > key.cnf && openssl asn1parse -genconf key.cnf -noout -out key.der)"
        R"( && openssl rsa -RSAPublicKey_in -inform DER -in key.der -pubout -out key.pem 2>/dev/null)"
        R"( && printf '\000\012bc' | openssl pkeyutl -encrypt -pubin -inkey key.pem | od -An -vtx1 | tr -d ' \n')");

    CL_LoadRSAKeys();
    for (const std::string& text : {ciphertext + "00", std::string("-5"), std::string("zz"), ciphertext}) {
        CL_AnswerKeyChallenge(Cmd::Args("pubkey_decrypt " + text));
    }
    EXPECT_THAT(ReliableCommands(), ElementsAre("pubkey_identify a6263"));
}

} // namespace
