// From where, and at what time, the scene is drawn.
#pragma once

#include "shared/player_state.h"
#include "vm/records/refdef.h"

#include <glm/vec2.hpp>

namespace CGame {

// Through the player's eyes and at `time`, unless the commands "camera" and "freezetime" have fixed either.
refdef_t MakeView(const Game::PlayerState& player, const AreaMask& areaMask, int time, glm::ivec2 screenSize);

} // namespace CGame
