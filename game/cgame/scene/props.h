// What a map's author places to be looked at. Props move by the time alone, so the server knows nothing of them.
#pragma once

#include "shared/map_entities.h"

#include <memory>

namespace CGame {

class Prop {
public:
    virtual ~Prop() = default;

    virtual void AddToScene(int time) const = 0;
};

// Registers what the prop needs. Null for an entity that is no prop.
//   misc_mirror  makes the portal surface within 64 units of "origin" a mirror
//   misc_wisp    a light of "_color" that circles "origin" at "radius"
//   misc_drone   a drone in "skin" that carries a lantern round "origin" at "radius"
//   misc_model   the skeletal "model" at "origin" and "angle", playing "animation"
std::unique_ptr<Prop> MakeProp(const Game::MapEntity& entity);

} // namespace CGame
