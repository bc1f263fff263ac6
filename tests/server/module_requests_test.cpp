// What the engine does for the server module, and what it refuses.
#include "server/game/game_vm.h"
#include "server/relay/relay.h"
#include "server/server.h"
#include "server/server_fixture.h"
#include "support/drop.h"
#include "support/shell.h"

#include <climits>

namespace {

using namespace SGame;

// Has the module send a request, and returns the engine's reply.
template <typename Msg, typename... Arguments>
typename Msg::Outputs Send(const Arguments&... arguments)
{
    Util::Writer message;
    IPC::WriteMessage<Msg>(message, arguments...);
    // The serialized request travels as hex text in a command from client 0. The relay decodes it
    // and sends the bytes on, and the first word tells it whether to wait for a reply.
    gvm.SendMsg<ClientCommandMsg>(0, (Msg::isSync ? "sync " : "async ") + Relay::ToHex(message.GetData()));
    Util::Reader reply;
    // The relay sets this cvar only for a sync request. After an async one it still holds what an
    // earlier request left.
    reply.AppendData(Relay::FromHex(Cvar::GetValue("relay.reply")));
    return reply.Read<typename Msg::Outputs>();
}

template <typename Msg, typename... Arguments>
auto Ask(const Arguments&... arguments)
{
    // Keeps the first output and drops the others, so requests with several outputs that matter go
    // through Send.
    return std::get<0>(Send<Msg>(arguments...));
}

const std::vector<char> ABCD = {'a', 'b', 'c', 'd'};

} // namespace

TEST_F(ServerTest, RequestsReadAndChangeTheServer)
{
    StartRelay();
    RemoteClient& ada = Join("\\name\\Ada\\pubkey\\c0ffee");
    ada.input.weapon = 7;
    Run(2);
    EXPECT_EQ(Ask<GetUsercmdMsg>(0).weapon, 7);
    // The size counts the terminator, so 5 leaves four characters of "c0ffee". In the same way, a
    // size of 1 below leaves an empty string.
    EXPECT_EQ(Ask<GetPlayerPubkeyMsg>(0, 5), "c0ff");
    Send<SetUserinfoMsg>(0, "\\name\\Eve");
    EXPECT_EQ(svs.clients[0].name, "Eve");
    Send<SetConfigstringMsg>(9, "nine");
    EXPECT_EQ(Ask<GetConfigstringMsg>(9, INT_MAX), "nine");
    EXPECT_EQ(Ask<GetConfigstringMsg>(9, 1), "");
    EXPECT_THAT(Ask<GetServerinfoMsg>(1024), testing::HasSubstr("\\mapname\\rooms"));
    // Length 3 takes only "abc" of the four bytes, and size 9 leaves eight digits and a
    // terminator.
    EXPECT_EQ(Ask<KeyFingerprintMsg>(3, ABCD, 9), "90015098");
    // Months count from 0 and years from 1900, so 11 and 99 mean December 1999.
    EXPECT_EQ(Ask<FormatTimeMsg>(INT_MAX, "%F %T", mvtime_t{3, 2, 1, 31, 11, 99, 5, 364, 0}), "1999-12-31 01:02:03");

    std::string tokens;
    // The bound on the size ends the loop even if the engine never reports the last token. The
    // final reply adds an empty token, hence the double bar at the end of the expected text.
    for (bool more = true; more && tokens.size() < 1000;) {
        const auto [hasMore, token] = Send<GetEntityTokenMsg>();
        more = hasMore;
        tokens += token + "|";
    }
    EXPECT_THAT(tokens, testing::EndsWith("|{|classname|func_door|model|*1|}||"));

    // $1$ and $2t$ become Ada and five, and $$ becomes one dollar sign. The runs $9$$x and $3q$12
    // name no argument that was given, and each must leave a single dollar sign.
    Send<SendServerCommandMsg>(TO_SERVER_CONSOLE, R"(print_tr "$1$ has $2t$ $$, $9$$x and $3q$12" Ada five)");
    EXPECT_TRUE(log.Contains("\nAda has five $, $ and $\n")) << log.Text();

    Send<DropClientMsg>(5, "a free slot");
    Send<DropClientMsg>(20, "no slot");
    EXPECT_EQ(svs.clients[5].state, CS_FREE);
    // This command must not arrive, while the one that is one character shorter must, as the list
    // at the end shows.
    Send<SendServerCommandMsg>(TO_ALL_CLIENTS, std::string(1023, 'x'));
    Send<SendServerCommandMsg>(0, std::string(1022, 'y'));
    Send<DropClientMsg>(0, "bye");
    Run(4);
    EXPECT_THAT(ada.serverCommands, testing::ElementsAre(std::string(1022, 'y'), "disconnect bye\n"));
}

TEST_F(ServerTest, BotsTakePublicSlotsAndOutliveAMapChange)
{
    Set("sv_maxclients", "3");
    Set("sv_timeout", "0");
    StartRelay();
    // Slot 0 is not handed out, so three slots take two bots and the third request gets -1.
    for (const int expected : {1, 2, -1}) {
        EXPECT_EQ(Ask<BotAllocateClientMsg>(), expected);
    }
    Send<SendServerCommandMsg>(1, "hello");
    // Reading takes the command off the queue, so the first call reports one and the second none.
    // The text itself stays empty in both.
    EXPECT_EQ(Send<BotGetConsoleMessageMsg>(1, 100), std::tuple(1, ""));
    EXPECT_EQ(Send<BotGetConsoleMessageMsg>(1, 100), std::tuple(0, ""));

    StartMap();
    Run(10);
    EXPECT_TRUE(svs.clients[1].IsBot() && svs.clients[2].IsBot());
    Send<BotFreeClientMsg>(1);
    Send<DropClientMsg>(2, "enough");
    EXPECT_TRUE(svs.clients[1].state == CS_FREE && svs.clients[2].state == CS_FREE);
}

TEST_F(ServerTest, RsaChallengeOpensWithThePrivateKey)
{
    StartRelay();
    const std::string key = fs.Home().Path("key.pem");
    // Writes a 2048-bit key to the file and returns its modulus as bare hex digits, without the
    // label and the newline.
    const std::string modulus = Support::Shell(Str::Format(
        "openssl genrsa -out %s 2048 2>/dev/null && openssl rsa -in %s -noout -modulus | cut -d= -f2 | tr -d '\\n'",
        key, key));
    const auto [result, cleartext, ciphertext] = Send<RsaChallengeMsg>(modulus);
    ASSERT_EQ(result, 1);
    // The ciphertext is a number without its leading zeros, but openssl wants the full 256 bytes.
    // A result of 510 digits therefore gets two zeros in front.
    fs.Home().Write("secret", Relay::FromHex(std::string(512 - ciphertext.size(), '0') + ciphertext));
    const std::string opened =
        Support::Shell(Str::Format("openssl pkeyutl -decrypt -inkey %s -in %s", key, fs.Home().Path("secret")));
    // The padding of PKCS #1 v1.5 takes 11 of the 256 bytes, which leaves 245 bytes or 490 digits
    // for the cleartext.
    EXPECT_EQ(Relay::ToHex(opened), std::string(490 - cleartext.size(), '0') + cleartext);

    // These are too long, negative, even or too short. The third keeps the length but ends in 0,
    // which no product of two odd primes does.
    for (const std::string& bad : {"1" + modulus, "-" + modulus.substr(1), modulus.substr(1) + "0", std::string("ff"),
                                   std::string("0"), std::string()}) {
        const auto [failed, clear, cipher] = Send<RsaChallengeMsg>(bad);
        EXPECT_EQ(failed, 0) << bad;
        EXPECT_EQ(cipher, clear);
    }
}

TEST_F(ServerTest, BadRequestsEndTheGame)
{
    constexpr char INVALID[] = "SV_LocateGameData: Invalid game data parameters";
    constexpr char TOO_SMALL[] = "SV_LocateGameData: Shared memory region too small";
    // 1024 entities of 452 bytes leave 61440 bytes, or 3072 for each of 20 player states, so one
    // byte more per state no longer fits. It is static because Send binds a reference to it inside
    // lambdas that must stay without captures to become function pointers.
    static constexpr int LARGEST_PLAYER_STATE = (Relay::REGION_SIZE - 1024 * 452) / 20;
    // Pairs a request with the drop message it must cause, where an empty one means no drop. An
    // entity size of 1 << 22 times 1024 is 2 to the 32nd, which would wrap to 0 in 32 bits and
    // seem to fit.
    const std::pair<void (*)(), const char*> cases[] = {
        {[] { Send<LocateGameDataMsg>(1024, 452, LARGEST_PLAYER_STATE); }, ""},
        {[] { Send<LocateGameDataMsg>(1024, 452, LARGEST_PLAYER_STATE + 1); }, TOO_SMALL},
        {[] { Send<LocateGameDataMsg>(0, 1 << 22, 600); }, TOO_SMALL},
        {[] { Send<LocateGameDataMsg>(1025, 448, 600); }, INVALID},
        {[] { Send<LocateGameDataMsg>(0, 450, 600); }, INVALID},
        {[] { Send<LocateGameDataMsg>(0, 444, 600); }, INVALID},
        {[] { Send<LocateGameDataMsg>(0, 448, 599); }, INVALID},
        {[] { Send<AdjustAreaPortalStateMsg>(1024, true); }, "SV_GentityNum: bad num 1024"},
        {[] { Send<SetConfigstringMsg>(1024, ""); }, "SV_SetConfigstring: bad index 1024"},
        {[] { Send<GetConfigstringMsg>(-1, 0); }, "SV_GetConfigstring: bufferSize == 0"},
        {[] { Send<GetUserinfoMsg>(20, 1); }, "SV_GetUserinfo: bad index 20"},
        {[] { Send<GetUsercmdMsg>(-1); }, "SV_GetUsercmd: bad clientNum:-1"},
        {[] { Send<KeyFingerprintMsg>(5, ABCD, 33); }, "SV_KeyFingerprint: bad length 5"},
        {[] { Send<BotGetConsoleMessageMsg>(20, 1); }, "SV_BotGetConsoleMessage: bad clientNum 20"},
        {[] { Send<Async<21>>(); }, "Bad game system trap: 21"},
        {[] { Send<VM::Async<8, 0>>(); }, "Bad major game syscall number: 8"},
    };
    for (const auto& [request, message] : cases) {
        // A refused request ends the game, so each case starts a relay of its own.
        StartRelay();
        Join().talking = false;
        EXPECT_EQ(Support::DropMessage(request), message);
        SV_Shutdown("crashed");
        EXPECT_FALSE(gvm.IsRunning());
    }
}
