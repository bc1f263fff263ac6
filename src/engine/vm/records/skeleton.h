// A skeleton's pose, as exchanged with the game modules.
#pragma once

#include "core/geometry/bounds.h"

#include <glm/ext/quaternion_float.hpp>

#include <cstddef>
#include <cstdint>

constexpr int MAX_BONES = 256;

struct alignas(16) boneTransform_t {
    glm::quat rotation;
    glm::vec3 translation;
    float scale;
};
static_assert(sizeof(boneTransform_t) == 32);
static_assert(offsetof(glm::quat, x) == 0 && offsetof(glm::quat, w) == 12, "quaternions are stored as x, y, z, w");

struct skeletonBone_t {
    int16_t parentIndex; // negative for a root
    boneTransform_t transform;
};
static_assert(sizeof(skeletonBone_t) == 48);
static_assert(offsetof(skeletonBone_t, transform) == 16);

enum refSkeletonType_t : int32_t {
    SK_NONE,
    SK_RELATIVE, // each bone relative to its parent
    SK_ABSOLUTE, // in model space: the only kind that is used for skinning
};

struct refSkeleton_t {
    refSkeletonType_t type;
    uint16_t numBones;
    Bounds bounds;
    float scale;
    skeletonBone_t bones[MAX_BONES];
};
static_assert(offsetof(refSkeleton_t, bones) == 48);
static_assert(sizeof(refSkeleton_t) == 48 + MAX_BONES * 48);
