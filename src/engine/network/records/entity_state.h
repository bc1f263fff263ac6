// The state of an entity as snapshots carry it. The engine and the game modules share this layout.

#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/ext/vector_float3.hpp>

constexpr int GENTITYNUM_BITS = 10;
constexpr int MAX_GENTITIES = 1 << GENTITYNUM_BITS;
// Ends a snapshot's list of entities and marks a removed one.
constexpr int ENTITYNUM_NONE = MAX_GENTITIES - 1;

constexpr int MAX_EVENTS = 4;

struct trajectory_t {
    int32_t trType;
    int32_t trTime;
    int32_t trDuration;
    glm::vec3 trBase;
    glm::vec3 trDelta;
};

// Most integers travel in fewer than 32 bits: see entityStateFields.
struct entityState_t {
    int32_t number;
    int32_t eType;
    int32_t eFlags;
    trajectory_t pos;
    trajectory_t apos;
    int32_t time;
    int32_t time2;
    glm::vec3 origin;
    glm::vec3 origin2;
    glm::vec3 angles;
    glm::vec3 angles2;
    int32_t otherEntityNum;
    int32_t otherEntityNum2;
    int32_t groundEntityNum;
    int32_t constantLight;
    int32_t loopSound;
    int32_t modelindex;
    int32_t modelindex2;
    int32_t clientNum;
    int32_t frame;
    int32_t solid;
    int32_t event;
    int32_t eventParm;
    int32_t eventSequence;
    int32_t events[MAX_EVENTS];
    int32_t eventParms[MAX_EVENTS];
    int32_t weapon;
    int32_t legsAnim;
    int32_t torsoAnim;
    int32_t misc;
    int32_t generic1;
    int32_t weaponAnim;
};
static_assert(sizeof(entityState_t) == 248);
static_assert(offsetof(entityState_t, origin) == 92);
static_assert(offsetof(entityState_t, events) == 192);
