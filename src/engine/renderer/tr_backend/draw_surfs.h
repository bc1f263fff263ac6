// Drawing a range of the view's sorted surfaces, in as few batches as their order allows.
#pragma once

#include "renderer/tr_shader/sort.h"

// A bit set. A near entity is one with RF_DEPTHHACK.
enum renderDrawSurfaces_e {
    DRAWSURFACES_WORLD = 0x1,
    DRAWSURFACES_FAR_ENTITIES = 0x2,
    DRAWSURFACES_NEAR_ENTITIES = 0x4,
    DRAWSURFACES_ALL_FAR = DRAWSURFACES_WORLD | DRAWSURFACES_FAR_ENTITIES,
    DRAWSURFACES_ALL = DRAWSURFACES_ALL_FAR | DRAWSURFACES_NEAR_ENTITIES,
};

// The end of the depth range in which near entities are drawn.
constexpr double NEAR_ENTITY_DEPTH_RANGE = 0.3;

// Both sorts are included. Leaves no batch open and the world's model-view matrix loaded; the active entity and its
// orientation stay those of the last surface.
void RB_RenderDrawSurfaces(shaderSort_t fromSort, shaderSort_t toSort, renderDrawSurfaces_e filter);
