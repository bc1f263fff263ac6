// One game on one map, from loading it to the end of the module's run.
#pragma once

#include "cgame/prediction.h"
#include "cgame/scene/scene.h"
#include "cgame/sounds.h"
#include "shared/map_file.h"

namespace CGame {

class Level {
public:
    // Snapshots up to `serverMessageNumber` belong to an earlier game.
    Level(const Game::MapFile& map, std::string_view mapName, int serverMessageNumber, glm::ivec2 screenSize);

    // Draws nothing before the first snapshot.
    void RunFrame(int serverTime, bool demoPlaying);

private:
    glm::ivec2 screenSize;
    std::vector<Game::MapEntity> mapEntities;
    Game::BrushWorld brushes;
    Snapshots snapshots;
    Prediction prediction;
    Scene scene;
    Sounds sounds;
};

} // namespace CGame
