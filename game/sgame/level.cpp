// Fills a level from the map's entities and runs it.
#include "sgame/level.h"

#include "module/console.h"
#include "sgame/player.h"

namespace Game {

// Builds everything from the map's entity list: start points become spawn points, and doors get an
// entity, a link into the map's tree and a Door that moves them. After that RunFrame drives the
// level by its time, while players reach the world, the linker and the shared data through it. End
// has to run before the level is destroyed, to shut the portals.
Level::Level(const WorldFile::Reader& map, int32_t time) : time(time), world(map), linker(map)
{
    for (const MapEntity& entity : ParseMapEntities(map.Entities())) {
        if (entity.ClassName() == "info_player_start") {
            spawnPoints.push_back({entity.Vector("origin"), entity.Number("angle")});
        } else if (entity.ClassName() == "func_door") {
            AddDoor(entity);
        }
    }
    if (spawnPoints.empty()) {
        Module::Warn("The map has no info_player_start");
        // NextSpawnPoint divides by the number of points, so there must be one.
        spawnPoints.push_back({world.ModelBounds(0).Center(), 0});
    }
}

void Level::AddDoor(const MapEntity& description)
{
    const int model = description.InlineModel().value_or(0);
    // Model 0 is the world itself, so a missing model, which reads as 0, is refused too.
    if (model < 1 || model >= world.ModelCount()) {
        Module::Warn("A func_door has the unknown model \"%s\"", description.Text("model"));
        return;
    }
    gameEntity_t& entity = data.AddEntity();
    linker.Link(entity, world.ModelBounds(model));
    // The door keeps a reference to the entity, which therefore must not move while the level
    // lives.
    doors.emplace_back(entity, model, world.ModelBounds(model));
}

bool Level::IsAnyPlayerNear(const Door& door)
{
    for (int clientNum = 0; clientNum < MAX_PLAYERS; clientNum++) {
        if (const Player player(*this, clientNum); player.IsInGame() && door.IsNear(player.Box())) {
            return true;
        }
    }
    return false;
}

void Level::RunFrame(int32_t levelTime)
{
    // Set first, because the allowance for announcements and the doors below go by it.
    time = levelTime;
    for (int clientNum = 0; clientNum < MAX_PLAYERS; clientNum++) {
        Player(*this, clientNum).AnnounceNameIfDue();
    }
    for (Door& door : doors) {
        door.Run(time, IsAnyPlayerNear(door));
    }
}

void Level::End()
{
    for (Door& door : doors) {
        door.SetPortal(false);
    }
}

const SpawnPoint& Level::NextSpawnPoint()
{
    // With three points the players get 0, 1, 2, 0 and so on.
    return spawnPoints[spawnCount++ % spawnPoints.size()];
}

std::span<const Obstacle> Level::ObstaclesAt(int32_t when)
{
    obstacles.clear();
    for (const Door& door : doors) {
        obstacles.push_back(door.ObstacleAt(when));
    }
    return obstacles;
}

} // namespace Game
