// The frame records: all that one frame's commands may point into. With a render thread there are two, so that the
// main thread can fill one while the other is drawn.
#pragma once

#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/scene/vis_test_records.h"

#include <array>
#include <cstddef>

struct bspNode_t;
struct decalProjector_t;
struct drawSurf_t;
struct interaction_t;
struct polyVert_t;
struct srfDecal_t;
struct srfPoly_t;
struct trRefEntity_t;
struct trRefLight_t;

constexpr size_t MAX_RENDER_COMMAND_BYTES = 2 * 1024 * 1024;

struct RenderCommandBuffer {
    alignas(RenderCommand) std::byte bytes[MAX_RENDER_COMMAND_BYTES];
    size_t used;
};

// The record and its arrays are on the hunk.
struct BackEndFrameData {
    drawSurf_t* drawSurfs;       // MAX_DRAWSURFS
    interaction_t* interactions; // MAX_INTERACTIONS
    trRefLight_t* lights;        // MAX_REF_LIGHTS
    trRefEntity_t* entities;     // MAX_REF_ENTITIES

    // r_maxpolys and r_maxpolyverts as they were when the arrays were made.
    int maxPolys, maxPolyVerts;
    srfPoly_t* polys;      // maxPolys
    polyVert_t* polyVerts; // maxPolyVerts
    int* polyIndexes;      // maxPolyVerts

    decalProjector_t* decalProjectors; // MAX_DECAL_PROJECTORS
    srfDecal_t* decals;                // MAX_DECALS

    int numVisTests;
    std::array<VisTestEntry, MAX_VISTESTS> visTests;

    bspNode_t** visitedNodes; // one slot for each node of the world; allocated by the world loader
    int numVisitedNodes;

    RenderCommandBuffer commands;
};

// The second is null without a render thread; both are null while the renderer is not running.
inline std::array<BackEndFrameData*, 2> backEndData;

// How much of the current record is filled.
inline int r_numEntities, r_numLights, r_numPolys, r_numPolyVerts, r_numPolyIndexes;
inline int r_numDecalProjectors, r_numVisTests;

// Where the scene now being built begins.
inline int r_firstSceneEntity, r_firstSceneLight, r_firstScenePoly, r_firstSceneVisTest;
inline int r_firstSceneDrawSurf, r_firstSceneInteraction;

// The record that the front end fills.
BackEndFrameData& R_CurrentFrameData();

void R_InitFrameData();
void R_ShutdownFrameData();

// Moves on to the other record, if there is one, and empties it.
void R_FlipFrameData();
