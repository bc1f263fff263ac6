// A light of a scene, as its author describes it.
#pragma once

#include <glm/ext/quaternion_float.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

enum refLightType_t : int32_t { RL_OMNI, RL_PROJ, RL_DIRECTIONAL, RL_COUNT };

// The flags of RE_AddDynamicLightToSceneKd.
enum dynamicLightFlags_t : int32_t {
    REF_INVERSE_DLIGHT = 1 << 0,  // darkens where it casts shadows instead of lighting
    REF_RESTRICT_DLIGHT = 1 << 1, // affects only the entities added before the next dynamic light
};

struct refLight_t {
    refLightType_t rlType;
    int32_t attenuationShader; // 0 is the default for the type
    glm::vec3 origin;
    glm::quat rotation;
    glm::vec3 center; // of the lit volume, in the light's space
    glm::vec3 color;
    float scale; // intensity
    float radius;

    // The frustum of a projective light, in the light's space.
    glm::vec3 projTarget;
    glm::vec3 projRight;
    glm::vec3 projUp;
    glm::vec3 projStart;
    glm::vec3 projEnd;

    bool noShadows;
    bool inverseShadows;
};
static_assert(sizeof(refLight_t) == 132);
