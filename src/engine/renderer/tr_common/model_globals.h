// The models' share of the renderer's globals.
#pragma once

#include <vector>

struct model_t;

// The models' share of tr.
struct ModelGlobals {
    std::vector<model_t*> models; // by handle; model 0 is empty
};
