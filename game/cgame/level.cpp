// The steps of loading a game and of each of its frames.
#include "cgame/level.h"

#include "cgame/scene/camera.h"
#include "module/module.h"
#include "vm/messages/cgame/requests.h"

namespace CGame {
namespace {

// The engine keeps bindings for each team. This game has only one.
constexpr int PLAYER_TEAM = 1;

} // namespace

Level::Level(const Game::MapFile& map, std::string_view mapName, int serverMessageNumber, glm::ivec2 screenSize)
    : screenSize(screenSize), mapEntities(Game::ParseMapEntities(map.Reader().Entities())), brushes(map.Reader()),
      snapshots(serverMessageNumber), scene(mapName, mapEntities, brushes.ModelCount()), sounds(mapEntities)
{
    Module::Send<ChangeTeamMsg>(PLAYER_TEAM);

    // Until a sensitivity factor is set, the mouse does nothing.
    Module::Send<SetUserCmdValuesMsg>(0, 0, 1.0f);
}

void Level::RunFrame(int serverTime, bool demoPlaying)
{
    snapshots.Advance(serverTime);
    if (snapshots.Empty()) {
        return;
    }

    const Game::PlayerState player =
        demoPlaying ? snapshots.PlayerAt(serverTime) : prediction.Predict(snapshots.Newest(), brushes);
    const std::vector<entityState_t> entities = snapshots.EntitiesAt(serverTime);
    const refdef_t view = MakeView(player, snapshots.Newest().areaMask, serverTime, screenSize);

    scene.Draw(view, player, entities);
    sounds.Update(view, player, entities);
}

} // namespace CGame
