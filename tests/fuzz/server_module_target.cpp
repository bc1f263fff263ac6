// Fuzzes what a server module sends: its requests, and the entities and player states in the memory it shares.
//
// The relay module sends the requests, so they come through the module's socket as in a game. A client plays all the
// while, so that every frame builds it a snapshot from whatever the region holds.
#include "core/common.h"
#include "fuzz/fuzz.h"
#include "server/game/game_vm.h"
#include "server/relay/relay.h"
#include "server/server.h"
#include "server/server_fixture.h"
#include "support/drop.h"
#include "vm/call_allowance.h"

#include <climits>
#include <cstring>

namespace {

using namespace SGame;

// The first byte of each message says what it is: a request, or bytes for the region.
constexpr char SYNC = 'S', ASYNC = 'A', REGION = 'M';

// Serializes the message with the IPC writer and puts a kind byte in front, taken from
// Msg::isSync, so that the fuzz body knows which relay command has to carry it.
template <typename Msg, typename... Arguments>
std::string Sent(const Arguments&... arguments)
{
    Util::Writer message;
    IPC::WriteMessage<Msg>(message, arguments...);
    const auto bytes = message.GetData();
    return (Msg::isSync ? SYNC : ASYNC) + std::string(bytes.begin(), bytes.end());
}

// Bytes at an offset into the shared region.
std::string Region(uint32_t offset, const std::string& bytes)
{
    // The offset goes in as four raw bytes, which the fuzz body copies out again before it writes
    // the rest to the region.
    return REGION + Fuzz::BytesOf(offset) + bytes;
}

// Delivers one client packet before the server runs its frame, then lets the client read what that
// frame sent. Another order would leave the packet or the reply waiting for the next call.
void Frame(RemoteClient& client)
{
    client.Send(client.NextPacket());
    DeliverToServer();
    // Moves by the same 25 that SV_Frame gets, so that the two clocks stay in step.
    com_frameTime += 25;
    VM::BeginEngineFrame();
    SV_Frame(25);
    client.ReadPackets();
}

} // namespace

TEST_F(ServerTest, ServerModuleRequests)
{
    Set("sv_timeout", "0");
    Set("server.private", "1");
    // Each input connects again with the same portTag, so a limit on quick reconnects would stand
    // in its way.
    Set("sv_reconnectlimit", "0");
    StartRelay();

    // The player states lie behind 1024 entity slots, at byte 1024 * 448 = 458752.
    constexpr uint32_t ENTITY_SIZE = 448, FIRST_PLAYER_STATE = 1024 * ENTITY_SIZE;
    // Turns an entity number and a field's offset into an offset in the region: entity 2 begins at
    // 896, so its field at 8 lies at 904.
    const auto entity = [](int number, size_t field) { return static_cast<uint32_t>(number * ENTITY_SIZE + field); };
    const std::string linked = Fuzz::BytesOf(uint8_t{1});
    // A count of 2, then the numbers 0 and 1: twelve bytes that start at clusterCount and run on
    // into what follows it.
    const std::string clusters = Fuzz::BytesOf(int32_t{2}, int32_t{0}, int32_t{1});
    const Fuzz::Inputs seeds = {
        Fuzz::Join({Sent<GetUsercmdMsg>(0), Sent<GetPlayerPubkeyMsg>(0, 5), Sent<SetUserinfoMsg>(0, "\\name\\Eve"),
                    Sent<SetConfigstringMsg>(9, "nine"), Sent<GetConfigstringMsg>(9, INT_MAX),
                    Sent<GetServerinfoMsg>(1024), Sent<GetUserinfoMsg>(0, 64)}),
        Fuzz::Join({Sent<KeyFingerprintMsg>(3, std::vector<char>{'a', 'b', 'c', 'd'}, 9),
                    Sent<FormatTimeMsg>(64, "%F %T", mvtime_t{3, 2, 1, 31, 11, 99, 5, 364, 0}),
                    Sent<RsaChallengeMsg>(std::string("c0ffee")), Sent<GetEntityTokenMsg>(),
                    Sent<GetEntityTokenMsg>()}),
        Fuzz::Join({Sent<SendServerCommandMsg>(TO_SERVER_CONSOLE, "print_tr \"$1$ has $2t$\" Ada five"),
                    Sent<SendServerCommandMsg>(TO_ALL_CLIENTS, "print hi"), Sent<SendServerCommandMsg>(0, "cp x"),
                    Sent<DropClientMsg>(5, "none"), Sent<AdjustAreaPortalStateMsg>(64, true), Sent<IgnoredMsg>()}),
        Fuzz::Join({Sent<BotAllocateClientMsg>(), Sent<SendServerCommandMsg>(1, "hello"),
                    Sent<BotGetConsoleMessageMsg>(1, 100), Sent<BotDebugDrawMsg>(std::vector<char>(8, 1)),
                    Sent<BotFreeClientMsg>(1)}),
        Fuzz::Join({Sent<LocateGameDataMsg>(1024, 452, 600), Sent<LocateGameDataMsg>(8, ENTITY_SIZE, 600)}),
        Fuzz::Join({Region(entity(1, offsetof(gameEntity_t, state)), Fuzz::BytesOf(int32_t{1}, int32_t{2})),
                    Region(entity(1, offsetof(gameEntity_t, isLinked)), linked),
                    Region(entity(1, offsetof(gameEntity_t, serverFlags)),
                           Fuzz::BytesOf(uint32_t{ENTFLAG_BROADCAST | ENTFLAG_PORTAL}, int32_t{0})),
                    Region(entity(1, offsetof(gameEntity_t, clusterCount)), clusters),
                    Region(entity(2, offsetof(gameEntity_t, isLinked)), linked),
                    Region(entity(2, offsetof(gameEntity_t, serverFlags)),
                           Fuzz::BytesOf(uint32_t{ENTFLAG_DUMMY_MULTIPLE | ENTFLAG_IN_RANGE})),
                    Region(entity(2, offsetof(gameEntity_t, clusterCount)), Fuzz::BytesOf(int32_t{-1})),
                    Region(entity(0, offsetof(gameEntity_t, areaNum)), Fuzz::BytesOf(int32_t{0}, int32_t{1})),
                    Region(FIRST_PLAYER_STATE + 300, std::string(200, '\x7F')),
                    Sent<AdjustAreaPortalStateMsg>(0, true)}),
    };

    Fuzz::Run(seeds, [&](std::string_view input) {
        // A request that drops ends the game.
        if (!gvm.IsRunning() || sv.state != SMS_RUNNING) {
            // The game module may have stopped while the server still counts as running, or the
            // other way round, so both are shut down before a new map starts.
            SV_Shutdown("The module failed");
            StartMap();
        }
        RemoteClient client;
        client.portTag = 1; // the same slot every time
        // Set at the end of the lambda. A drop leaves the lambda before that, so the flag stays
        // false and the server is shut down below; the next input then starts a map.
        bool survived = false;
        Support::DropMessage([&] {
            // The two frames let an accepted client get going before the messages arrive. If the
            // connection is refused, the messages are sent all the same.
            if (client.Connect() == "connectResponse") {
                for (int frame = 0; frame < 2; frame++) {
                    Frame(client);
                }
            }
            for (const std::string& message : Fuzz::Split(input)) {
                // Relies on each message having at least its kind byte, since substr(1) throws on
                // an empty string.
                const std::string body = message.substr(1);
                if (message[0] == REGION && body.size() >= sizeof(uint32_t) && sv.gameEntities) {
                    uint32_t offset;
                    std::memcpy(&offset, body.data(), sizeof(offset));
                    // Wraps a mutated offset into the region, so that it still hits something:
                    // REGION_SIZE + 5 becomes 5.
                    offset %= Relay::REGION_SIZE;
                    // Skips the offset's own four bytes and cuts the rest at the region's end. Ten
                    // bytes aimed at REGION_SIZE - 3 write three, and a body of just the offset
                    // writes none.
                    body.copy(reinterpret_cast<char*>(sv.gameEntities) + offset,
                              std::min<size_t>(body.size() - sizeof(offset), Relay::REGION_SIZE - offset),
                              sizeof(offset));
                } else if (message[0] == SYNC || message[0] == ASYNC) {
                    // The body travels as hex because a client command is text, and raw bytes
                    // could hold a zero or a space.
                    gvm.SendMsg<ClientCommandMsg>(0, (message[0] == SYNC ? "sync " : "async ") + Relay::ToHex(body));
                }
            }
            // Runs frames after the last message, so that the server builds snapshots from what
            // the messages left behind.
            for (int frame = 0; frame < 3; frame++) {
                Frame(client);
            }
            survived = true;
        });
        if (!survived) {
            SV_Shutdown("The module failed");
        }
    });
}
