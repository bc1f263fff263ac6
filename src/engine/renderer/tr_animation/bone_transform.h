// Arithmetic on bone transforms: a point is scaled, then rotated, then moved.
#pragma once

#include "renderer/public/skeleton.h"

#include <glm/gtc/quaternion.hpp>

inline const boneTransform_t IDENTITY_BONE{{1, 0, 0, 0}, {0, 0, 0}, 1};

inline glm::vec3 TransformPoint(const boneTransform_t& bone, const glm::vec3& point)
{
    return bone.scale * (bone.rotation * point) + bone.translation;
}

// Applies `inner` first.
inline boneTransform_t operator*(const boneTransform_t& outer, const boneTransform_t& inner)
{
    return {outer.rotation * inner.rotation, TransformPoint(outer, inner.translation), outer.scale * inner.scale};
}

inline boneTransform_t Inverse(const boneTransform_t& bone)
{
    const glm::quat rotation = glm::conjugate(bone.rotation);
    return {rotation, -(rotation * bone.translation) / bone.scale, 1 / bone.scale};
}
