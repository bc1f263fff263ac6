// Doors and their area portals.
#include "sgame/door.h"

#include "module/module.h"
#include "shared/entity.h"
#include "vm/messages/sgame.h"

#include <algorithm>
#include <cmath>

namespace Game {
namespace {

// Far enough for the door to clear the head of a player who runs at it.
constexpr float TRIGGER_DISTANCE = 128;
constexpr float SPEED = 256; // units a second
// At SPEED this is reached after 2560 units; a longer slide still takes ten seconds and moves
// faster.
constexpr float MAX_SLIDE_MSEC = 10000;

} // namespace

Door::Door(gameEntity_t& entity, int model, const Bounds& bounds) : entity(entity), model(model), bounds(bounds)
{
    entity.state.eType = ENTITY_DOOR;
    entity.state.modelindex = model;
}

bool Door::IsNear(const Bounds& player) const
{
    // Widened sideways only, so a player on a floor above or below does not open the door.
    const glm::vec3 reach{TRIGGER_DISTANCE, TRIGGER_DISTANCE, 0};
    return player.Intersects({bounds.mins - reach, bounds.maxs + reach});
}

Obstacle Door::ObstacleAt(int32_t time) const
{
    return {model, PositionAt(entity.state.pos, time)};
}

void Door::Run(int32_t time, bool playerNear)
{
    // Only a change starts a slide; otherwise each frame would restart it.
    if (playerNear != opening) {
        opening = playerNear;
        SlideTo(opening ? Height() : 0, time);
    }
    trajectory_t& way = entity.state.pos;
    if (way.trType == TRAJECTORY_SLIDE && time - way.trTime >= way.trDuration) {
        way = {TRAJECTORY_STATIONARY, 0, 0, {0, 0, opening ? Height() : 0}, {}};
    }
    // A closing door keeps the portal open until its slide has ended, because one can still see
    // through the gap.
    SetPortal(opening || way.trType == TRAJECTORY_SLIDE);
}

void Door::SlideTo(float offset, int32_t time)
{
    // A door that turns round halfway starts from where it is now.
    const glm::vec3 start = PositionAt(entity.state.pos, time);
    const float distance = offset - start.z;
    // For 128 units this is 500 + 1 = 501 ms. The added one keeps the divisor below above zero
    // when there is no distance to go.
    const float msec = std::fmin(std::ceil(std::abs(distance) / SPEED * 1000) + 1, MAX_SLIDE_MSEC);
    entity.state.pos = {TRAJECTORY_SLIDE, time, static_cast<int32_t>(msec), start, {0, 0, distance * 1000 / msec}};
}

void Door::SetPortal(bool open)
{
    // Only a change is sent, so closing a shut portal again does not disturb the engine's count.
    if (std::exchange(portalOpen, open) != open) {
        Module::Send<SGame::AdjustAreaPortalStateMsg>(entity.state.number, open);
    }
}

} // namespace Game
