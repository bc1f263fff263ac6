// What the fields of an entityState_t mean in this game.
#pragma once

#include "network/records/entity_state.h"

namespace Game {

// entityState_t::eType
enum EntityType : int32_t {
    ENTITY_NONE,
    // Its number is the client's. pos.trBase is the origin, pos.trDelta the velocity, apos.trBase the view angles.
    ENTITY_PLAYER,
    // modelindex is N of the inline model "*N"; pos is its offset from where the map has it.
    ENTITY_DOOR,
};

// trajectory_t::trType
enum TrajectoryType : int32_t {
    TRAJECTORY_STATIONARY, // at trBase
    TRAJECTORY_SLIDE,      // from trBase at trDelta units a second, from trTime on for trDuration milliseconds
};

glm::vec3 PositionAt(const trajectory_t& trajectory, int32_t time);

} // namespace Game
