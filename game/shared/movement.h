// How players move. The server module runs this for each user command; the client module runs it again on the commands
// that its latest snapshot does not yet contain, and so arrives at the same place.
#pragma once

#include "network/records/user_command.h"
#include "shared/brush_world.h"
#include "shared/player_state.h"

namespace Game {

// Relative to the player's origin.
constexpr Bounds PLAYER_BOX{{-15, -15, -24}, {15, 15, 32}};
constexpr int32_t PLAYER_VIEW_HEIGHT = 26;

// The most that a player rises at once on stairs.
constexpr float STEP_HEIGHT = 18;

// Turns the view and advances the state from its commandTime to the command's time, by a second at most. A command
// that is not newer than the state changes nothing. Players pass through each other.
void MovePlayer(PlayerState& player, const usercmd_t& command, const BrushWorld& world,
                std::span<const Obstacle> obstacles);

// The view in degrees that the command gives this player. A positive pitch looks down.
glm::vec3 ViewAngles(const PlayerState& player, const usercmd_t& command);

// Makes the player look along `angles` for as long as the client keeps sending the angles of `command`.
void SetViewAngles(PlayerState& player, const usercmd_t& command, const glm::vec3& angles);

} // namespace Game
