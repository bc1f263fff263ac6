// The memory in which the engine finds this module's entities and player states.
#pragma once

#include "shared/config_strings.h"
#include "shared/player_state.h"
#include "vm/ipc/shared_memory.h"
#include "vm/messages/sgame_data.h"

namespace Game {

// Entities 0 to MAX_PLAYERS - 1 are the players'.
class SharedData {
public:
    SharedData();

    gameEntity_t& Entity(int number) { return Records().entities[number]; }
    PlayerState& State(int clientNum) { return Records().players[clientNum]; }

    // A new, unlinked entity that has only its number. Drops when there are too many.
    gameEntity_t& AddEntity();

private:
    struct Layout {
        std::array<gameEntity_t, MAX_GENTITIES> entities;
        std::array<PlayerState, MAX_PLAYERS> players;
    };

    Layout& Records() { return *static_cast<Layout*>(memory.GetBase()); }

    IPC::SharedMemory memory;
    int entityCount = MAX_PLAYERS;
};

} // namespace Game
