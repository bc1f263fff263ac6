// What is drawn in the world: the map, its mirrors and moving lights, doors and players.
#pragma once

#include "cgame/snapshots.h"
#include "shared/map_entities.h"

namespace CGame {

class Scene {
public:
    // Has the renderer load the map.
    Scene(std::string_view mapName, std::span<const Game::MapEntity> mapEntities, int inlineModelCount);

    void Draw(const refdef_t& view, const Game::PlayerState& player, std::span<const entityState_t> entities) const;

private:
    // A "misc_wisp": a light that circles its origin.
    struct Wisp {
        glm::vec3 center;
        float orbitRadius;
        glm::vec3 color;
    };

    void AddWisp(const Wisp& wisp, int time) const;
    void AddDoor(const entityState_t& door, int time) const;
    void AddPlayer(const glm::vec3& origin, int renderFlags) const;
    void AddGlow(const glm::vec3& origin, float radius, const glm::vec3& color, int renderFlags) const;

    int glowMaterial = 0;
    std::vector<int> inlineModels; // the handle of "*N" at N
    std::vector<glm::vec3> mirrors;
    std::vector<Wisp> wisps;
};

} // namespace CGame
