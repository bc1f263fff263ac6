// Where the player will be once the server has run the user commands that are still on their way.
#pragma once

#include "shared/movement.h"
#include "vm/messages/cgame/encodings.h"

#include <deque>

namespace CGame {

class Prediction {
public:
    Game::PlayerState Predict(const cgSnapshot_t& snapshot, const Game::BrushWorld& world);

private:
    void FetchCommands();

    int lastNumber = 0;
    std::deque<usercmd_t> commands; // oldest first
};

} // namespace CGame
