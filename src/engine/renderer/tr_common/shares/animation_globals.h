// The animations' share of the renderer's globals.
#pragma once

#include <vector>

struct animation_t;

// The animations' share of tr.
struct AnimationGlobals {
    std::vector<animation_t*> animations; // by handle; animation 0 is empty
};
