// What is drawn in the world: the map, its props and doors, and the players.
#pragma once

#include "cgame/scene/model.h"
#include "cgame/scene/props.h"
#include "cgame/snapshots.h"

namespace CGame {

class Scene {
public:
    // Has the renderer load the map.
    Scene(std::string_view mapName, std::span<const Game::MapEntity> mapEntities, int inlineModelCount);

    void Draw(const refdef_t& view, const Game::PlayerState& player, std::span<const entityState_t> entities) const;

private:
    void AddDoor(const entityState_t& door, int time) const;
    refEntity_t MakeFigure(const glm::vec3& origin, const glm::vec3& velocity, float yaw, int time) const;

    std::vector<int> inlineModels; // the handle of "*N" at N
    int figureModel;
    Animation standing;
    Animation walking;
    std::vector<std::unique_ptr<Prop>> props;
};

} // namespace CGame
