// The sounds of the base package, synthesised. Each function returns a WAVE file.
#pragma once

#include <string>

namespace Content {

// What the engine plays in place of a sound that it cannot load.
std::string SilenceSound();

// Each variant, from 1 on, has a pitch and a grain of its own.
std::string FootstepSound(int variant);

// Loops without a seam.
std::string HumSound();

} // namespace Content
