// An entity of a scene, as a game module describes it.
#pragma once

#include "vm/records/skeleton.h"

#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/mat3x3.hpp>

enum refEntityType_t : int32_t { RT_MODEL, RT_SPRITE, RT_PORTALSURFACE, RT_COUNT };

enum renderFlags_t : int32_t {
    RF_MINLIGHT = 0x1,         // never entirely dark
    RF_THIRD_PERSON = 0x2,     // seen only in mirrors and portals
    RF_FIRST_PERSON = 0x4,     // not seen in mirrors and portals
    RF_DEPTHHACK = 0x8,        // drawn in a shortened depth range, so that it never pokes into walls
    RF_NOSHADOW = 0x10,        // casts no shadow
    RF_LIGHTING_ORIGIN = 0x20, // lit as at lightingOrigin
    RF_WRAP_FRAMES = 0x80,     // frame numbers are taken modulo the model's count
    RF_NO_LOD = 0x400,         // always the finest level of detail
    RF_SWAPCULL = 0x800,       // front and back sides change places
};

// Everything before the skeleton crosses from a module as stored.
struct refEntity_t {
    refEntityType_t reType;
    int32_t renderFlags;
    int32_t model;
    int32_t frame;
    int32_t oldFrame;
    float backLerp; // 0 is the frame, 1 the old frame
    glm::vec3 lightingOrigin;
    glm::mat3 axis;            // forward, left, up
    uint8_t nonNormalizedAxes; // not a bool: a module may send any byte
    glm::vec3 origin;
    glm::vec3 oldOrigin;
    int32_t skinNumber;
    int32_t customSkin;
    int32_t customShader;
    glm::u8vec4 color;
    float shaderTime; // in seconds; subtracted from the scene's time
    float radius;     // of a sprite
    float rotation;   // of a sprite, in degrees
    int32_t altShaderIndex;
    glm::vec2 shaderTexCoord; // the speed of "tcMod entityTranslate", in texture sizes per second
    uint8_t reserved[4];
    refSkeleton_t skeleton;
};
static_assert(offsetof(refEntity_t, lightingOrigin) == 24);
static_assert(offsetof(refEntity_t, nonNormalizedAxes) == 72);
static_assert(offsetof(refEntity_t, origin) == 76);
static_assert(offsetof(refEntity_t, skinNumber) == 100);
static_assert(offsetof(refEntity_t, color) == 112);
static_assert(offsetof(refEntity_t, altShaderIndex) == 128);
static_assert(offsetof(refEntity_t, skeleton) == 144);

// Where a model's tag or joint is.
struct orientation_t {
    glm::vec3 origin;
    glm::mat3 axis;
};
static_assert(sizeof(orientation_t) == 48);
