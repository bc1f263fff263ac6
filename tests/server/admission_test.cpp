// Who gets a slot, and what the module learns of them.
#include "core/command/args.h"
#include "core/text/info_string.h"
#include "core/text/strings.h"
#include "network/message_buffer.h"
#include "network/packet.h"
#include "network/protocol.h"
#include "server/requests/admission.h"
#include "server/server_fixture.h"

namespace {

// The same answer goes out whether a challenge is missing, pushed out, used up or from another
// address.
constexpr char BAD_CHALLENGE[] = "print\n[err_dialog]No or bad challenge for address.";

} // namespace

TEST_F(ServerTest, ChallengeAdmitsItsOwnHostOnce)
{
    // With room for two challenges, the third request below pushes out the first, while the second
    // stays valid.
    Set("server.challenge.count", "2");
    StartMap();
    const Host asker;
    const std::string pushedOut = asker.GetChallenge();
    const std::string challenge = asker.GetChallenge();
    EXPECT_THAT(asker.GetChallenge(), testing::MatchesRegex("[0-9a-f]{16}"));

    EXPECT_EQ(AddClient().ConnectWith(pushedOut), BAD_CHALLENGE);
    EXPECT_EQ(AddClient().ConnectWith(""), BAD_CHALLENGE);
    // An attempt from another address is refused without using the challenge up: its own host
    // still gets in with it on the next line.
    EXPECT_EQ(AddClient("127.0.0.2").ConnectWith(challenge), BAD_CHALLENGE);
    // The digits are handed out in lower case but match in either case.
    EXPECT_EQ(AddClient().ConnectWith(Str::ToUpper(challenge)), "connectResponse");
    EXPECT_EQ(AddClient().ConnectWith(challenge), BAD_CHALLENGE);
    EXPECT_EQ(AddClient().Connect("\\protocol\\85"), "print\nServer uses protocol version 86 (yours is 85).");
}

TEST_F(ServerTest, PrivateSlotsNeedThePasswordButAReconnectKeepsItsSlot)
{
    Set("sv_maxclients", "2");
    Set("sv_privateClients", "1");
    StartMap();
    // Slot 0 is the private one, so a client that is not let into it starts at slot 1, which is
    // then the last public slot.
    EXPECT_EQ(Join("\\password\\").clientNum, 1);
    Set("sv_privatePassword", "sesame");
    // The password is compared with its case, and with slot 1 taken there is nowhere else to go.
    EXPECT_EQ(AddClient().Connect("\\password\\Sesame"), "print\nServer is full.");
    RemoteClient& member = Join("\\password\\sesame");
    EXPECT_EQ(member.clientNum, 0);

    // A reconnect right after joining gets no answer at all. Once 3 seconds of frames have run,
    // the same client is let back into its slot.
    EXPECT_EQ(member.Connect(), "");
    Run(3000 / FRAME_MSEC);
    EXPECT_EQ(member.Connect("\\name\\Again"), "connectResponse");
    // The slot takes the new userinfo and goes back to the connected state, rather than a second
    // slot being filled.
    EXPECT_EQ(svs.clients[0].name, "Again");
    EXPECT_EQ(svs.clients[0].state, CS_CONNECTED);
}

TEST_F(ServerTest, ClientCannotChooseItsAddress)
{
    StartMap();
    const std::string key(512, 'f');
    // The keys are spelt in other cases, so a filter that only knew the lower-case names would let
    // them through.
    RemoteClient& eve = Join("\\IP\\loopback\\iP\\loopback\\GeoIP\\Atlantis\\pubkey\\" + key);
    const client_t& slot = svs.clients[0];
    EXPECT_EQ(slot.pubkey, key);

    // The second check looks at the whole text, since a false pair left behind the true one would
    // not show in the lookup.
    const auto expectTheTruth = [&] {
        EXPECT_EQ(Info_ValueForKey(slot.userinfo, "ip"), "127.0.0.1");
        EXPECT_THAT(slot.userinfo, testing::Not(testing::ContainsRegex("loopback|Atlantis|pubkey")));
    };
    expectTheTruth();
    for (const std::string& userinfo :
         {std::string("\\ip\\loopback\\geoip\\Atlantis\\Ip\\loopback\\dangling"),
          "\\ip\\loopback\\x\\" + std::string(990, 'x'), "\\x\\" + std::string(1008, 'x')}) {
        eve.Command("userinfo " + Cmd::Escape(userinfo));
        Run();
        expectTheTruth();
    }
    EXPECT_EQ(Info_ValueForKey(slot.userinfo, "x").size(), 990U) << "the last one leaves no room";
}

TEST_F(ServerTest, ModuleMayRefuseAtConnectAndAtRestart)
{
    StartRelay();
    EXPECT_EQ(AddClient().Connect("\\name\\banned"), "print\n[err_dialog]Go away");
    RemoteClient& ada = Join();
    EXPECT_EQ(ada.clientNum, 0);
    // The name is changed behind the module's back, so that it first sees it when the restart asks
    // again about every client.
    svs.clients[0].userinfo = "\\name\\banned";
    EXPECT_THAT(Console("map_restart"), testing::HasSubstr("SV_MapRestart_f: dropped client 0: denied!"));
    EXPECT_TRUE(RunUntil([&] { return ada.Heard("disconnect \"Go away\""); }));
}

TEST_F(ServerTest, RateAndSnapshotIntervalPaceTheMessages)
{
    // The test clients are on a local address, where a forced rate would hide the rates they ask
    // for.
    Set("sv_lanForceRate", "0");
    StartMap();
    // The interval is in milliseconds. Rates are held to 1000 and 90000, and snaps to between 1
    // and 40 a second.
    const struct {
        const char* userinfo;
        int rate;
        int interval;
    } cases[] = {{"", 5000, 50}, {"\\rate\\500\\snaps\\0", 1000, 1000}, {"\\rate\\100000\\snaps\\100", 90000, 25}};
    for (const auto& [userinfo, rate, interval] : cases) {
        const client_t& slot = svs.clients[Join(userinfo).clientNum];
        EXPECT_EQ(slot.rate, rate);
        const int32_t before = slot.netchan.outgoingSequence;
        Run(2000 / FRAME_MSEC);
        // Over two seconds the three cases send 40, 2 and 80 messages.
        EXPECT_EQ(slot.netchan.outgoingSequence - before, 2000 / interval) << userinfo;
    }
}

// Players on the local network can take every slot while the host's own client is still on its way in.
TEST_F(ServerTest, TheLocalClientFindsAFullServerFullToo)
{
    Set("sv_maxclients", "1");
    StartMap();
    Join();
    const std::string userinfo = "\\name\\Host\\protocol\\" + std::to_string(PROTOCOL_VERSION);
    // The request carries no challenge, yet it gets as far as the check for a free slot, since it
    // comes over loopback.
    SVC_DirectConnect({.type = netadrtype_t::NA_LOOPBACK}, Cmd::Args(std::vector<std::string>{"connect", userinfo}));
    EXPECT_EQ(svs.clients[0].name, "Ada");
    EXPECT_EQ(svs.clients[0].state, CS_ACTIVE);

    std::vector<std::string> replies;
    netadr_t from;
    // The queue is read until it is empty, so a second reply would fail the test as well.
    for (MessageBuffer msg(MAX_PACKETLEN); NET_GetLoopPacket(netsrc_t::NS_CLIENT, from, msg);) {
        const std::vector<uint8_t> bytes = msg.Bytes();
        replies.emplace_back(bytes.begin(), bytes.end());
    }
    EXPECT_THAT(replies, testing::ElementsAre(std::string(Net::OOBHeader()) + "print\nServer is full."));
}
