// The models' share of the renderer's globals.
#pragma once

#include <cstddef>
#include <vector>

struct model_t;

inline constexpr size_t MODEL_NAME_SIZE = 64; // of models and of animations, with the terminator

// The models' share of tr.
struct ModelGlobals {
    std::vector<model_t*> models; // by handle; model 0 is empty
};
