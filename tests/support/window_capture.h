// Reads what a window shows, as its user would see it.
#pragma once

#include "support/picture.h"

struct SDL_Window;

namespace Support {

// Asks the X server, because the software driver's front buffer does not hold what was swapped.
Picture CaptureWindow(SDL_Window* window);

} // namespace Support
