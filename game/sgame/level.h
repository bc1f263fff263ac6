// One game on one map.
#pragma once

#include "sgame/door.h"
#include "sgame/linker.h"
#include "sgame/shared_data.h"
#include "shared/map_entities.h"

namespace Game {

struct SpawnPoint {
    glm::vec3 origin;
    float yaw;
};

// What the engine need not know of a player.
struct PlayerPrivate {
    int32_t announcementsPaidAt = 0; // the level time at which all its announcements so far are forgotten
    bool nameChanged = false;        // and the others have not been told yet
};

struct Level {
    Level(const WorldFile::Reader& map, int32_t time);

    void RunFrame(int32_t levelTime);
    void End();

    // The spawn points take turns.
    const SpawnPoint& NextSpawnPoint();

    // The doors as they are at a time; valid until the next call.
    std::span<const Obstacle> ObstaclesAt(int32_t when);

    int32_t time;
    BrushWorld world;
    Linker linker;
    SharedData data;
    std::array<PlayerPrivate, MAX_PLAYERS> players;

private:
    void AddDoor(const MapEntity& description);
    bool IsAnyPlayerNear(const Door& door);

    std::vector<SpawnPoint> spawnPoints; // never empty
    size_t spawnCount = 0;
    std::vector<Door> doors;
    std::vector<Obstacle> obstacles;
};

} // namespace Game
