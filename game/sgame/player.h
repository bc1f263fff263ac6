// One client's player. The object is only a view: all state lies in the level.
#pragma once

#include "sgame/level.h"

namespace Game {

// The engine's calls may come in any order, and a slot in use may be connected again.
class Player {
public:
    // Drops for a number that is no client's.
    Player(Level& level, int clientNum);

    bool IsInGame() const { return entity.isLinked; }
    Bounds Box() const;

    void Connect();
    void UserinfoChanged();
    void AnnounceNameIfDue();
    void Spawn();
    void Disconnect();

    // Runs the client's latest user command.
    void Think();

    void RunCommand(std::string_view text);

private:
    void Clear();
    bool MayAnnounce();
    void AnnounceName();
    void UpdateEntity();
    std::string Name() const;

    Level& level;
    int clientNum;
    gameEntity_t& entity;
    PlayerState& state;
    PlayerPrivate& own;
};

} // namespace Game
