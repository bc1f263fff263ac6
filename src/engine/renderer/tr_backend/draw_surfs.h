// Drawing a range of the view's sorted surfaces, in as few batches as their order allows.
#pragma once

#include "renderer/tr_shader/sort.h"

struct trRefEntity_t;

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

// Shortens the depth range for near entities, until the scope ends at the latest.
class DepthHack {
public:
    DepthHack() = default;
    DepthHack(const DepthHack&) = delete;
    DepthHack& operator=(const DepthHack&) = delete;
    ~DepthHack() { Set(false); }

    void Set(bool wanted);

private:
    bool on = false;
};

// Makes it the active entity, and loads its model-view matrix for the back end's view.
void RB_ActivateEntity(trRefEntity_t& entity);

// Both sorts are included. Leaves no batch open and the world's model-view matrix loaded; the active entity and its
// orientation stay those of the last surface.
void RB_RenderDrawSurfaces(shaderSort_t fromSort, shaderSort_t toSort, renderDrawSurfaces_e filter);
