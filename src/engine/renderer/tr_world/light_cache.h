// What the world's static lights reach, found once while the world loads. It all lies on the hunk.
#pragma once

#include "renderer/tr_common/surface/interaction.h"

#include <span>

struct bspNode_t;
struct bspSurface_t;
struct srfVBOMesh_t;

// One surface within a light's bounds.
struct precachedInteraction_t {
    bspSurface_t* surface;
    int type;   // a set of interactionType_t
    int merged; // the part of that set which the light's meshes take over
    uint8_t cubeSideBits;
};

// Triangles of the world's vertex buffer that face a light, to be lit or to cast shadows with one draw.
struct lightInteractionMesh_t {
    interactionType_t type;
    uint8_t cubeSideBits;
    shader_t* material;
    const srfVBOMesh_t* surface;
};

struct StaticLightCache {
    std::span<const bspNode_t*> leaves; // those with surfaces
    std::span<precachedInteraction_t> interactions;
    std::span<lightInteractionMesh_t> meshes; // the lit ones first
};

// Whether the precomputed lighting holds this static light already. Such a light has no cache and joins no scene.
bool R_IsLightBaked(const trRefLight_t& light);

// Works on s_worldData, which is complete but not yet current.
void R_PrecacheWorldLights();
