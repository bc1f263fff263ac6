// The loaded world, as the rest of the renderer reads it. Everything in it lies on the hunk.
#pragma once

#include <span>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "core/geometry/bounds.h"

inline constexpr int GLOBAL_FOG_BRUSH = -1;

// One fog volume.
struct bspFog_t {
    int originalBrushNumber; // GLOBAL_FOG_BRUSH for the fog that fills the world
    Bounds bounds;
    glm::vec4 color;
    float texCoordScale; // from distance to the fog image's coordinate
    glm::vec3 materialColor;
    float depthForOpaque;
    bool hasSurface;
    glm::vec4 surface; // normal and distance of the visible side; the normal points into the fog
};

struct world_t {
    std::span<bspFog_t> fogs; // fog 0 stands for no fog
    int globalFog;            // negative when there is none
};
