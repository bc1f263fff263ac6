// The renderer's matrix functions. Points are columns, multiplied on the right; matrix[3] is the translation.
#pragma once

#include "core/geometry/bounds.h"

#include <glm/mat4x4.hpp>

inline bool MatrixCompare(const glm::mat4& a, const glm::mat4& b)
{
    return a == b;
}

// The matrix must be invertible; otherwise the result is not finite.
[[nodiscard]] glm::mat4 MatrixInverse(const glm::mat4& matrix);

// The box around a transformed box. The matrix's bottom row is ignored.
[[nodiscard]] Bounds MatrixTransformBounds(const glm::mat4& matrix, const Bounds& bounds);

// From world space to that of an eye which looks down -Z with +Y up.
[[nodiscard]] glm::mat4 MatrixLookAtRH(const glm::vec3& eye, const glm::vec3& direction, const glm::vec3& up);

// Maps the box to -1..1 on each axis, looking down -Z.
[[nodiscard]] glm::mat4 MatrixOrthogonalProjection(float left, float right, float bottom, float top, float zNear,
                                                   float zFar);
