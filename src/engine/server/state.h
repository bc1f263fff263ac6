// All that a running server knows: `sv` lasts for one map, `svs` from the first map to the shutdown. Main thread only.
#pragma once

#include "server/clients/client.h"
#include "server/requests/flood_guard.h"
#include "server/statistics.h"

#include <vector>

enum serverMapState_t { SMS_NONE, SMS_LOADING, SMS_RUNNING };

struct serverEntity_t {
    entityState_t baseline{};   // what an entity that comes into view is coded against; number 0 for none
    uint32_t snapshotStamp = 0; // of the last snapshot that took the entity
};

struct server_t {
    serverMapState_t state = SMS_NONE;
    bool inRestart = false;

    // Clients repeat the id in each packet, which tells which map or restart they have seen.
    int32_t serverId = 0;
    int32_t restartedServerId = 0; // the id at map start
    int32_t checksumFeed = 0;

    int32_t time = 0;         // the module's level time
    int32_t timeResidual = 0; // milliseconds not yet simulated

    std::array<std::string, MAX_CONFIGSTRINGS> configstrings;
    std::array<bool, MAX_CONFIGSTRINGS> configstringChanged{};

    uint32_t snapshotStamp = 0; // counts the snapshots built
    std::array<serverEntity_t, MAX_GENTITIES> serverEntities;

    const char* entityParsePoint = nullptr; // in cm.entityString

    // In the module's shared memory; null until it has located them. Reach them through game/game_data.h.
    std::byte* gameEntities = nullptr;
    int32_t gameEntitySize = 0;
    int32_t gameEntityCount = 0;
    std::byte* gamePlayerStates = nullptr;
    int32_t gamePlayerStateSize = 0;

    BandwidthStatistics bandwidth;
};

struct serverStatic_t {
    bool initialized = false;
    int32_t time = 0; // runs on from map to map
    std::vector<client_t> clients;

    // The entities of all clients' recent snapshots: a ring, addressed by a running count.
    std::vector<entityState_t> snapshotEntities;
    int32_t numSnapshotEntities = 0;
    int32_t nextSnapshotEntities = 0;
    int32_t snapParityBit = 0;

    int32_t nextHeartbeatTime = 0;
    FloodGuard floodGuard;
    LoadStatistics load;
    CpuStatistics stats;

    entityState_t& SnapshotEntity(int32_t index) { return snapshotEntities[index % numSnapshotEntities]; }
};

extern server_t sv;
extern serverStatic_t svs;

// The ring's share of each client slot.
constexpr int SNAPSHOT_ENTITIES_PER_CLIENT = 2048;

// svs.nextSnapshotEntities must stay below this.
constexpr int32_t SNAPSHOT_ENTITY_COUNT_LIMIT = 0x7FFFFFFE;

int SV_SlotCount();
int SV_ClientNumber(const client_t& client);

// Null for a number that has no slot.
client_t* SV_FindSlot(int clientNum);

int SV_CountConnectedClients();
