// Map start, map restart and shutdown.
#include "server/map/lifecycle.h"

#include "core/clock.h"
#include "core/command/legacy_command.h"
#include "core/common.h"
#include "core/error.h"
#include "core/text/c_strings.h"
#include "filesystem/game_paks.h"
#include "filesystem/pak_path.h"
#include "network/network.h"
#include "server/catch_up.h"
#include "server/clients/server_commands.h"
#include "server/clients/slots.h"
#include "server/collision/collision_map.h"
#include "server/console_commands.h"
#include "server/cvars.h"
#include "server/game/game_data.h"
#include "server/game/game_vm.h"
#include "server/map/config_strings.h"
#include "server/requests/challenges.h"
#include "server/requests/masters.h"
#include "server/server.h"
#include "server/services.h"
#include "server/snapshot/messages.h"
#include "server/state.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The game runs for a moment before anyone sees it, so that things come to rest.
constexpr int SETTLE_FRAMES = 6;
constexpr int SETTLE_FRAME_MSEC = 100;

constexpr size_t MAX_PAK_NAME_LENGTH = 255;

// Drops that come within 100 ms of each other are taken for a recovery that fails the same way for ever, and the fifth
// in such a run ends the process. A module that fails at once raises two, its failure and the exit message that it can
// no longer take, so three broken versions in a row would end the run. The fallbacks are bounded by the versions on
// disk, and each waits out that interval.
constexpr auto RAPID_DROP_INTERVAL = std::chrono::milliseconds(100);

// Held by the main thread while it replaces the map or the clients' slots, which a goodbye from another thread reads.
std::recursive_mutex mapChange;

void ConnectLocalClient()
{
    if (!com_cl_running->integer) {
        return;
    }
    try {
        CL_OnLocalMapStart();
    } catch (const Sys::DropErr& drop) {
        Sys::Error("CL_Disconnect error during map load: %s", drop.message);
    }
}

void SV_Startup()
{
    if (svs.initialized) {
        Sys::Error("SV_Startup: svs.initialized");
    }
    try {
        svs.clients.resize(SV_ApplyMaxClients(1, MAX_CLIENTS));
    } catch (const std::bad_alloc&) {
        Sys::Error("SV_Startup: unable to allocate svs.clients");
    }
    svs.initialized = true;
    Cvar_Set("sv_running", "1");
    NET_Config(true);
    NET_JoinMulticast6();
}

// Nobody loses a slot: the new size is at least what the connected clients need.
void SV_ResizeClientSlots()
{
    int needed = 1;
    for (const client_t& client : svs.clients) {
        if (client.IsConnected()) {
            needed = SV_ClientNumber(client) + 1;
        }
    }
    const int count = SV_ApplyMaxClients(needed, MAX_CLIENTS);
    if (count == SV_SlotCount()) {
        return;
    }
    std::vector<client_t> slots(count);
    for (int number = 0; number < needed; number++) {
        if (svs.clients[number].IsConnected()) {
            slots[number] = std::move(svs.clients[number]);
        }
    }
    svs.clients = std::move(slots);
}

void PrepareSlots()
{
    if (!com_sv_running->integer) {
        SV_Startup();
    } else if (sv_maxclients->modified) {
        SV_ResizeClientSlots();
    }
    svs.numSnapshotEntities = SV_SlotCount() * SNAPSHOT_ENTITIES_PER_CLIENT;
    svs.snapshotEntities = std::vector<entityState_t>(svs.numSnapshotEntities);
    svs.nextSnapshotEntities = 0;
}

int32_t DrawChecksumFeed()
{
    std::srand(Sys::Milliseconds());
    const uint32_t high = std::rand();
    return static_cast<int32_t>(high << 16) ^ std::rand() ^ Sys::Milliseconds();
}

void LoadPaks(const std::string& pakName)
{
    FS::PakPath::ClearPaks();
    FS_LoadBasePak();
    if (!FS_LoadPak(pakName)) {
        Sys::Drop("Could not load map pak '%s'\n", pakName);
    }
}

void LoadMap(const std::string& pakName, const std::string& mapName)
{
    LoadPaks(pakName);
    CM_LoadMap(mapName);
    Cvar_Set("mapname", mapName);
    Cvar_Set("pakname", pakName);
}

// By the id and the parity bit, each side can tell what the other sent before this moment.
void BeginNewGame()
{
    svs.snapParityBit ^= SNAPBIT_SERVER_PARITY;
    sv.serverId = com_frameTime;
    Cvar_Set("sv_serverid", std::to_string(sv.serverId));
    sv.state = SMS_LOADING;
}

// Unlike settling that runs every frame asked for, which a module of slow frames makes outlast the bound of the
// engine frame's calls, this stops with the listen server's catch-up: frames past its budget are left out.
void RunSettleFrames(int count)
{
    int due = count * SETTLE_FRAME_MSEC;
    RunDueSteps(
        due, SETTLE_FRAME_MSEC, SERVER_CATCH_UP_BUDGET,
        [] {
            gvm.GameRunFrame(sv.time);
            svs.time += SETTLE_FRAME_MSEC;
            sv.time += SETTLE_FRAME_MSEC;
        },
        [] { return gvm.FrameCallTime(); });
}

void LaunchGame()
{
    gvm.Start();
    sv.entityParsePoint = cm.entityString.c_str();
    gvm.GameInit(sv.time, Sys::Milliseconds());
}

// A newer base package whose module does not start (a broken file, one that ends at once or falls silent, one that
// fails in its first frames) would end every local game until the player deleted it. So the package that the module
// came from is given up for the run, as the client's start gives up one that breaks it, and the game starts again on
// the version below, from the state that the failed module found. Whatever the failure says, the module's own package
// is the evidence: a module from the map's package or from the lib path blames no base package, and the start fails
// as it would have. So does one that fails on the lowest version too; the map's content may be the cause then, and the
// packages given up on the way are given back. The client that joins takes the list that the server then uses.
void StartGameOnPaksThatWork(const std::string& pakName)
{
    const auto before = std::make_unique<server_t>(sv);
    const int32_t timeBefore = svs.time;
    std::vector<std::string> givenUp;
    while (true) {
        const std::optional<std::string> modulePak = gvm.ModulePakPath();
        try {
            LaunchGame();
            RunSettleFrames(SETTLE_FRAMES);
            return;
        } catch (const Sys::DropErr& drop) {
            if (!modulePak || !FS_GiveUpBasePak(*modulePak, drop.message)) {
                std::ranges::for_each(givenUp, FS_GiveBackBasePak);
                throw;
            }
            givenUp.push_back(*modulePak);
        }
        gvm.Abandon();
        std::this_thread::sleep_for(RAPID_DROP_INTERVAL);
        sv = *before;
        svs.time = timeBefore;
        LoadPaks(pakName);
    }
}

// Number 0 marks an entity without a baseline, and ENTITYNUM_NONE is never sent.
void SV_StoreBaselines()
{
    for (int number = 1; number < std::min(sv.gameEntityCount, ENTITYNUM_NONE); number++) {
        gameEntity_t& entity = SV_GentityNum(number);
        if (entity.isLinked) {
            entityState_t& baseline = sv.serverEntities[number].baseline;
            baseline = entity.state;
            baseline.number = entity.state.number = number;
        }
    }
}

// Introduces a client of the previous game to the new module. False when the module has refused or dropped it.
bool Readmit(client_t& client)
{
    if (const auto refusal = gvm.GameClientConnect(SV_ClientNumber(client), false, client.IsBot())) {
        SV_DropClient(client, *refusal);
    }
    return client.IsConnected();
}

void CarryClientsOverToNewMap()
{
    for (client_t& client : svs.clients) {
        if (!client.IsConnected() || !Readmit(client)) {
            continue;
        }
        if (client.IsBot()) {
            SV_ActivateClient(client);
        } else {
            client.state = CS_CONNECTED; // its next packet names the old server id, and so earns it the game state
        }
    }
}

void CarryClientsOverRestart()
{
    for (client_t& client : svs.clients) {
        if (client.IsConnected()) {
            SV_AddServerCommand(client, "map_restart\n");
        }
        if (!client.IsConnected()) { // one more command can be one too many
            continue;
        }
        const bool isBot = client.IsBot();
        if (Readmit(client)) {
            SV_ActivateClient(client);
        } else if (!isBot) {
            Log::Notice("SV_MapRestart_f: dropped client %i: denied!\n", SV_ClientNumber(client));
        }
    }
}

// Twice, because nothing will be there to repeat a lost packet. The local client shuts down by itself.
void SV_SendFinalCommands(std::string_view finalMessage)
{
    for (int round = 0; round < 2; round++) {
        for (client_t& client : svs.clients) {
            if (!client.IsConnected()) {
                continue;
            }
            if (!client.IsLocal()) {
                SV_SendServerCommand(&client, "print %s", Cmd_QuoteString(finalMessage));
                SV_SendServerCommand(&client, "disconnect");
            }
            if (sv.gamePlayerStates) {
                SV_SendClientSnapshot(client);
            }
        }
    }
}

// The module's data may be what brought the server down, and must not stop the shutdown too.
void SendGoodbye(std::string_view finalMessage)
{
    for (int attempt = 0; attempt < 2; attempt++) {
        try {
            SV_SendFinalCommands(finalMessage);
            return;
        } catch (const Sys::DropErr&) {
            for (client_t& client : svs.clients) {
                client.gentity = nullptr; // makes its snapshots empty
            }
        }
    }
}

} // namespace

void SV_SpawnServer(std::string pakName, std::string mapName)
{
    // The configuration runs before the server's settings exist, and a package's default.cfg runs there too: a map
    // started from it would find none of them, and every start would end.
    if (!sv_maxclients) {
        Log::Warn("Cannot start map '%s' before the engine has started", mapName);
        return;
    }
    const std::lock_guard changing(mapChange);
    if (gvm.IsRunning()) {
        gvm.GameShutdown(false);
    }
    Log::Notice("----- %s -----", "Server Initialization");
    Log::Notice("Map: %s", mapName);
    ConnectLocalClient();

    CM_ClearMap();
    sv = {};
    PrepareSlots();
    sv.checksumFeed = DrawChecksumFeed();
    LoadMap(pakName, mapName);

    BeginNewGame();
    sv.restartedServerId = sv.serverId;
    StartGameOnPaksThatWork(pakName);
    SV_StoreBaselines();
    CarryClientsOverToNewMap();
    RunSettleFrames(1);

    Cvar_Set("sv_paks", FS_LoadedPaks());
    SV_UpdateInfoStrings(Cvar::SERVERINFO | Cvar::SYSTEMINFO);
    sv.state = SMS_RUNNING;
    SV_Heartbeat_f();
    SV_UpdateConfigStrings();
    SV_RegisterOperatorCommands();
    Log::Notice("-----------------------------------\n");
}

void SV_MapRestart_f()
{
    // A second game in one frame would get the same id.
    if (com_frameTime == sv.serverId || !SV_RequireRunning()) {
        return;
    }
    const std::lock_guard changing(mapChange);
    if (sv_maxclients->modified) {
        Log::Notice("sv_maxclients variable change — restarting.\n");
        SV_SpawnServer(sv_pakname->string.substr(0, MAX_PAK_NAME_LENGTH), sv_mapname->string.substr(0, MAX_QPATH - 1));
        return;
    }

    BeginNewGame();
    sv.inRestart = true;
    // Only a map start starts a module; without one the settle frames drop, and the server shuts down.
    if (gvm.IsRunning()) {
        gvm.GameShutdown(true);
        LaunchGame();
    }
    RunSettleFrames(SETTLE_FRAMES);
    sv.state = SMS_RUNNING;
    sv.inRestart = false;

    CarryClientsOverRestart();
    RunSettleFrames(1);
}

void SV_SayGoodbye(std::string_view finalMessage)
{
    const std::unique_lock unchanging(mapChange, std::try_to_lock);
    if (unchanging && com_sv_running && com_sv_running->integer) {
        SendGoodbye(finalMessage);
    }
}

void SV_Shutdown(std::string_view finalMessage)
{
    if (!com_sv_running || !com_sv_running->integer) {
        return;
    }
    const std::lock_guard changing(mapChange);
    Log::Notice("----- %s -----", "Server Shutdown");
    NET_LeaveMulticastGroup6();
    SendGoodbye(finalMessage);
    SV_UnregisterOperatorCommands();
    SV_Heartbeat_f();
    SV_MasterHeartbeat(HEARTBEAT_DEAD);
    if (gvm.IsRunning()) {
        gvm.GameShutdown(false);
    }

    sv = {};
    svs = {};
    ChallengeManager::Clear();
    Cvar_Set("sv_running", "0");
    NET_Config(true);
    Log::Notice("---------------------------\n");
}
