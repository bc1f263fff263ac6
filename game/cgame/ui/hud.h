// What stays on the screen during a game: a line of help and the frame rate.
#pragma once

#include "cgame/ui/canvas.h"

#include <optional>

namespace CGame {

class Hud {
public:
    // Once per frame.
    void Draw(const Canvas& canvas);

private:
    void CountFrame();

    std::optional<int> countStart; // in Sys::Milliseconds
    int frames = 0;
    std::string rateText;
};

} // namespace CGame
