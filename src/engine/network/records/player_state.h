// A player's state as the engine sees it. The game modules define the rest and describe it with a NetcodeTable.

#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/ext/vector_float3.hpp>

constexpr int MIN_PLAYERSTATE_SIZE = 116;
constexpr int MAX_PLAYERSTATE_SIZE = 600;

struct OpaquePlayerState {
    glm::vec3 origin;
    int32_t ping;
    int32_t score;
    int32_t moduleWords1[15];
    int32_t viewheight;
    int32_t clientNum;
    int32_t deltaAngles[3]; // added to a user command's angles, in the same units
    glm::vec3 viewAngles;   // pitch, yaw and roll in degrees
    int32_t commandTime;    // the server time of the last user command applied
    int32_t moduleWords2[121];
};
static_assert(sizeof(OpaquePlayerState) == MAX_PLAYERSTATE_SIZE);
static_assert(offsetof(OpaquePlayerState, ping) == 12);
static_assert(offsetof(OpaquePlayerState, score) == 16);
static_assert(offsetof(OpaquePlayerState, viewheight) == 80);
static_assert(offsetof(OpaquePlayerState, clientNum) == 84);
static_assert(offsetof(OpaquePlayerState, viewAngles) == 100);
static_assert(offsetof(OpaquePlayerState, commandTime) == 112);
