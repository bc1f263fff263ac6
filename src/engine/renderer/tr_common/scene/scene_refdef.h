// A scene as the renderer holds it: the camera, and its share of the frame record's arrays.
#pragma once

#include "renderer/public/refdef.h"

struct decalProjector_t;
struct drawSurf_t;
struct interaction_t;
struct srfDecal_t;
struct srfPoly_t;
struct trRefEntity_t;
struct trRefLight_t;
struct VisTestEntry;

struct trRefdef_t : refdef_t {
    float floatTime;       // in seconds
    bool areaMaskModified; // since leaves were marked last

    int numEntities;
    trRefEntity_t* entities;

    int numLights;
    trRefLight_t* lights;
    int numShaderLights; // those that get no interactions, because the light tiles serve them

    int numPolys;
    srfPoly_t* polys;

    int numDecalProjectors;
    decalProjector_t* decalProjectors;
    uint32_t decalBits; // bit i: projector i reaches into the current view

    int numDecals;
    srfDecal_t* decals;

    int numVisTests;
    VisTestEntry* visTests;

    // These two arrays and their counts run on through all scenes of the frame.
    int numDrawSurfs;
    drawSurf_t* drawSurfs;
    int interactionsIssued;
    interaction_t* interactions;

    // Receives the picture while cube maps are built; else null.
    uint8_t* pixelTarget;
    int pixelTargetWidth, pixelTargetHeight;
};
