// The renderer's copy of a light of the scene or the world, with all that is derived from it.
#pragma once

#include "renderer/public/ref_light.h"
#include "renderer/tr_common/math/planes.h"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>

struct IBO_t;
struct shader_t;
struct StaticLightCache;
struct VBO_t;

constexpr int MAX_REF_LIGHTS = 1024; // for each frame
constexpr int MAX_SHADOW_SPLITS = 5;
constexpr uint8_t NO_SHADOW_DETAIL = 255;
constexpr int NO_ENTITY_RANGE = -1;

// In pixels from the window's bottom left.
struct LightScissor {
    int x1, y1, x2, y2;
};

struct trRefLight_t : refLight_t {
    bool fromWorld;   // a static light, set up once when the world is loaded
    bool noRadiosity; // not part of the lightmaps

    // The scene's entities to which the light is restricted; the first is NO_ENTITY_RANGE when it is not.
    int restrictFirstEntity, restrictLastEntity;

    // Written by the light's set-up.
    glm::vec3 worldOrigin;
    glm::vec3 worldDirection; // of a directional light
    glm::mat4 lightToWorld;
    glm::mat4 worldToLight;
    glm::mat4 lightProjection;
    float falloffDistance; // of a projective light
    Bounds lightSpaceBounds;
    Bounds worldSpaceBounds;
    float boundingRadius;
    frustum_t worldPlanes;
    std::array<glm::vec4, FRUSTUM_PLANES> lightPlanes;

    // Written for each view, when the interactions are collected. What the back end needs goes into those.
    cullResult_t viewCull;
    uint8_t shadowDetail; // 0 is the finest
    LightScissor scissor;
    shader_t* shader;
    int numInteractions;
    int numShadowOnlyInteractions;
    int numLightOnlyInteractions;

    // Written by the back end.
    glm::vec3 transformedOrigin; // in the space of the entity being drawn
    glm::mat4 attenuationMatrix;
    glm::mat4 finalAttenuationMatrix;
    std::array<glm::mat4, MAX_SHADOW_SPLITS> shadowMatrices;
    std::array<glm::mat4, MAX_SHADOW_SPLITS> shadowMatricesBiased;

    // Static lights only.
    VBO_t* volumeVertexBuffer;
    IBO_t* volumeIndexBuffer;
    uint16_t volumeVertexCount, volumeIndexCount;
    StaticLightCache* cache; // the leaves, interactions and meshes found at load time

    bool HasEntityRange() const { return restrictFirstEntity != NO_ENTITY_RANGE; }
};
