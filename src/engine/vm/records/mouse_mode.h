// How the client game module wants the pointer.
#pragma once

#include <cstdint>

// Any other value acts as CustomCursor.
enum class MouseMode : int32_t {
    Deltas,       // grabbed and hidden; motion is relative
    CustomCursor, // hidden; positions are absolute
    SystemCursor, // shown; positions are absolute
};
