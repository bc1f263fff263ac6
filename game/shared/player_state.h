// A player's state as this game defines it, and how it travels.
#pragma once

#include "network/records/net_field.h"
#include "network/records/player_state.h"

#include <bit>

namespace Game {

// PlayerState::moveFlags
constexpr int32_t MOVE_ON_GROUND = 0x1;
constexpr int32_t MOVE_JUMP_HELD = 0x2; // the key must be released before the next jump

// The members that OpaquePlayerState has too are the engine's, and lie where it expects them.
struct PlayerState {
    glm::vec3 origin;
    int32_t ping;
    int32_t score;
    glm::vec3 velocity; // units a second
    int32_t moveFlags;
    int32_t unused1[11];
    int32_t viewheight;
    int32_t clientNum;
    int32_t deltaAngles[3];
    glm::vec3 viewAngles;
    int32_t commandTime;
    int32_t unused2[121];
};
static_assert(sizeof(PlayerState) == sizeof(OpaquePlayerState));
static_assert(offsetof(PlayerState, ping) == offsetof(OpaquePlayerState, ping));
static_assert(offsetof(PlayerState, score) == offsetof(OpaquePlayerState, score));
static_assert(offsetof(PlayerState, viewheight) == offsetof(OpaquePlayerState, viewheight));
static_assert(offsetof(PlayerState, clientNum) == offsetof(OpaquePlayerState, clientNum));
static_assert(offsetof(PlayerState, deltaAngles) == offsetof(OpaquePlayerState, deltaAngles));
static_assert(offsetof(PlayerState, viewAngles) == offsetof(OpaquePlayerState, viewAngles));
static_assert(offsetof(PlayerState, commandTime) == offsetof(OpaquePlayerState, commandTime));

inline PlayerState ToPlayerState(const OpaquePlayerState& state)
{
    return std::bit_cast<PlayerState>(state);
}

// Both modules answer VM::GetNetcodeTablesMsg with this table and PLAYER_STATE_SIZE.
NetcodeTable PlayerStateFields();
constexpr int PLAYER_STATE_SIZE = offsetof(PlayerState, unused2);

} // namespace Game
