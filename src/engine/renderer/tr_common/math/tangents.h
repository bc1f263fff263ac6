// The directions in which a triangle's texture runs.
#pragma once

#include "renderer/tr_common/math/vector.h"

#include <glm/vec2.hpp>

#include <array>

// Each has unit length, or is zero when the triangle or its texture coordinates are degenerate.
struct TriangleTangents {
    glm::vec3 tangent;  // towards growing s
    glm::vec3 binormal; // towards growing t
};

inline TriangleTangents R_CalcTangents(const std::array<glm::vec3, 3>& positions,
                                       const std::array<glm::vec2, 3>& texCoords)
{
    const glm::vec3 edge1 = positions[1] - positions[0];
    const glm::vec3 edge2 = positions[2] - positions[0];
    const glm::vec2 step1 = texCoords[1] - texCoords[0];
    const glm::vec2 step2 = texCoords[2] - texCoords[0];
    const float mirrored = step1.s * step2.t - step1.t * step2.s < 0 ? -1.0f : 1.0f;
    return {Normalized(mirrored * (step2.t * edge1 - step1.t * edge2)),
            Normalized(mirrored * (step1.s * edge2 - step2.s * edge1))};
}
