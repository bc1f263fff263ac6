// The camera of a scene, as a game module describes it.
#pragma once

#include "network/records/area_mask.h"

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>

enum refdefFlags_t : int32_t {
    RDF_NOWORLDMODEL = 0x1, // a model on its own, as in a menu
    RDF_HYPERSPACE = 0x4,   // a flat, pulsing grey instead of the scene
    RDF_FIXED_LEAVES = 0x8, // the leaves that the first such scene sees are kept for the later ones
    RDF_NO_WORLD_OVERLAYS = 0x80,
    RDF_NOBLOOM = 0x100,
};

// Crosses from a module as stored.
struct refdef_t {
    int32_t x, y, width, height; // in pixels from the window's top left
    float fovX, fovY;            // in degrees
    glm::vec3 viewOrigin;
    glm::mat3 viewAxis; // forward, left, up
    glm::vec3 blurVector;
    int32_t time; // in milliseconds
    int32_t flags;
    AreaMask areaMask;
    glm::vec4 gradingWeights; // of the four colour-grading slots
};
static_assert(sizeof(refdef_t) == 140);
static_assert(offsetof(refdef_t, viewOrigin) == 24);
static_assert(offsetof(refdef_t, blurVector) == 72);
static_assert(offsetof(refdef_t, time) == 84);
static_assert(offsetof(refdef_t, areaMask) == 92);
static_assert(offsetof(refdef_t, gradingWeights) == 124);
