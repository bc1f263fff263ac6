// Replays the player's newest commands on top of the newest snapshot.
#include "cgame/prediction.h"

#include "module/module.h"
#include "shared/entity.h"
#include "vm/messages/cgame/requests.h"

namespace CGame {
namespace {

constexpr int KEPT_COMMANDS = 64; // as many as the engine keeps

std::vector<Game::Obstacle> DoorsOf(const cgSnapshot_t& snapshot)
{
    std::vector<Game::Obstacle> doors;
    for (const entityState_t& entity : snapshot.entities) {
        if (entity.eType == Game::ENTITY_DOOR) {
            doors.push_back({entity.modelindex, Game::PositionAt(entity.pos, snapshot.serverTime)});
        }
    }
    return doors;
}

} // namespace

void Prediction::FetchCommands()
{
    const int newestNumber = Module::Ask<GetCurrentCmdNumberMsg>();
    lastNumber = std::max(lastNumber, newestNumber - KEPT_COMMANDS);
    while (lastNumber < newestNumber) {
        const auto [kept, command] = Module::Ask<GetUserCmdMsg>(++lastNumber);

        // Time runs backwards only when the map restarts, which makes the earlier commands void.
        if (!commands.empty() && command.serverTime < commands.back().serverTime) {
            commands.clear();
        }
        commands.push_back(command);
    }
    while (commands.size() > KEPT_COMMANDS) {
        commands.pop_front();
    }
}

Game::PlayerState Prediction::Predict(const cgSnapshot_t& snapshot, const Game::BrushWorld& world)
{
    FetchCommands();
    const std::vector<Game::Obstacle> doors = DoorsOf(snapshot);
    Game::PlayerState player = Game::ToPlayerState(snapshot.playerState);
    for (const usercmd_t& command : commands) {
        Game::MovePlayer(player, command, world, doors);
    }
    return player;
}

} // namespace CGame
