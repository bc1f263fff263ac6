// What is heard in the world: footsteps, and the map's loudspeakers with their reverb.
#pragma once

#include "cgame/snapshots.h"
#include "shared/config_strings.h"
#include "shared/map_entities.h"

namespace CGame {

class Sounds {
public:
    // Loads the samples.
    explicit Sounds(std::span<const Game::MapEntity> mapEntities);

    // Once per frame. The listener is where the view is.
    void Update(const refdef_t& view, const Game::PlayerState& player, std::span<const entityState_t> entities);

private:
    struct Walker {
        glm::vec3 lastOrigin{};
        float distance = 0; // since the last footstep
    };

    void Walk(int clientNum, const glm::vec3& origin, bool onGround);
    void PlaySpeakers(const glm::vec3& listener);

    std::array<int, 4> footsteps{};
    size_t footstepsPlayed = 0;
    std::array<Walker, Game::MAX_PLAYERS> walkers;

    int hum = 0;
    std::vector<glm::vec3> speakers;
    float reverbRatio = 0;
};

} // namespace CGame
