// The meeting of one light with one surface.
#pragma once

#include <cstdint>

struct shader_t;
struct Surface;
struct trRefEntity_t;
struct trRefLight_t;

constexpr int MAX_INTERACTIONS = 0x80000; // for each frame

// A bit set.
enum interactionType_t : int32_t {
    IA_LIGHT = 0x1,      // the surface is lit
    IA_SHADOW = 0x2,     // it casts a shadow
    IA_SHADOWCLIP = 0x4, // it is drawn into the clip map of a light with inverse shadows
};

constexpr uint8_t CUBESIDE_ALL = 0x3F;

struct interaction_t {
    interactionType_t type;
    trRefLight_t* light;
    trRefEntity_t* entity;
    const Surface* surface;
    shader_t* shader;
    int32_t shaderSortedIndex;
    uint8_t cubeSideBits; // bit s: the surface reaches side s of an omni light's shadow cube

    // The light's values in this interaction's view.
    uint8_t shadowDetail;
    int16_t scissorX, scissorY, scissorWidth, scissorHeight;

    interaction_t* next; // of the same light
};
