// Recognises a movement button that is tapped twice in quick succession.
#pragma once

#include <cstdint>

// Once per user command: the direction, from 1 to 5, whose second tap has just come, or 0.
// A press that ends within the same frame does not count as a tap.
uint8_t CL_DetectDoubleTap();
