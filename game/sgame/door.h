// A door that slides up while a player is near. Shut, it hides the areas on its two sides from each other.
#pragma once

#include "shared/brush_world.h"
#include "vm/messages/sgame_data.h"

namespace Game {

class Door {
public:
    // `entity` is linked where the shut door stands, and stays so.
    Door(gameEntity_t& entity, int model, const Bounds& bounds);

    bool IsNear(const Bounds& player) const;
    Obstacle ObstacleAt(int32_t time) const;

    void Run(int32_t time, bool playerNear);

    // The engine counts openings and keeps the count over a restart, so the door must end as it began.
    void SetPortal(bool open);

private:
    float Height() const { return bounds.maxs.z - bounds.mins.z; }
    void SlideTo(float offset, int32_t time);

    gameEntity_t& entity;
    int model;
    Bounds bounds;
    bool opening = false;
    bool portalOpen = false;
};

} // namespace Game
