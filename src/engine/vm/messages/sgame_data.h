// The memory that the server module shares with the engine: room for MAX_GENTITIES entity records, then one player
// state per client slot. The module chooses the size of both records; each begins with what the engine knows of it.
#pragma once

#include "network/records/entity_state.h"
#include "network/records/player_state.h"

// The bits of gameEntity_t::serverFlags.
enum entityFlag_t : uint32_t {
    ENTFLAG_HIDDEN = 0x1,           // never sent
    ENTFLAG_MASKED = 0x2,           // sent only to the clients in its masks
    ENTFLAG_DUMMY = 0x4,            // the entity otherEntityNum is sent in its place
    ENTFLAG_BROADCAST = 0x20,       // always sent
    ENTFLAG_PORTAL = 0x40,          // adds the view from origin2, to viewers within generic1 units unless that is 0
    ENTFLAG_DUMMY_MULTIPLE = 0x400, // the entities whose otherEntityNum names it are sent in its place
    ENTFLAG_ONLY_TARGET = 0x800,    // sent only to targetClient
    ENTFLAG_NO_SERVERINFO = 0x1000, // a client's own: it is not told of changes to the server info
    ENTFLAG_NOT_TARGET = 0x2000,    // sent to all but targetClient
    ENTFLAG_ORIGIN_PVS = 0x4000,    // visible exactly when originCluster is
    ENTFLAG_SELF_PORTAL = 0x8000,   // a client's own: it also sees from origin2
    ENTFLAG_VIEW_ORIGIN2 = 0x10000, // a client's own: it sees from origin2 instead
    ENTFLAG_IN_RANGE = 0x40000,     // also sent to viewers within visibilityDistance
};

constexpr int MAX_ENTITY_CLUSTERS = 16;

// The module links its entities itself, by keeping isLinked, the clusters and the areas up to date.
struct gameEntity_t {
    entityState_t state;
    uint8_t isLinked;
    uint8_t moduleBytes1[7];
    uint32_t serverFlags;
    int32_t targetClient;
    uint32_t clientMaskHigh; // bit k is client 32 + k
    uint32_t clientMaskLow;
    float visibilityDistance;
    uint8_t moduleBytes2[84];
    uint8_t wantsSnapshotCallback;
    uint8_t moduleBytes3[3];
    int32_t clusterCount; // outside 0 to MAX_ENTITY_CLUSTERS: visible from every cluster
    int32_t clusters[MAX_ENTITY_CLUSTERS];
    int32_t lastCluster; // the highest one touched when the list cannot hold them all, else 0
    int32_t originCluster;
    int32_t areaNum;  // -1 for none
    int32_t areaNum2; // of an entity on the border of two areas
};
static_assert(sizeof(gameEntity_t) == 448);
static_assert(offsetof(gameEntity_t, isLinked) == 248 && offsetof(gameEntity_t, serverFlags) == 256);
static_assert(offsetof(gameEntity_t, wantsSnapshotCallback) == 360 && offsetof(gameEntity_t, clusterCount) == 364);
