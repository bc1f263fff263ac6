// Planes against boxes, points and each other.
#pragma once

#include "core/geometry/bounds.h"
#include "core/geometry/plane.h"

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include <array>

// A bit set.
enum planeSide_t { SIDE_FRONT = 1, SIDE_BACK = 2, SIDE_CROSS = SIDE_FRONT | SIDE_BACK };

enum cullResult_t { CULL_IN, CULL_CLIP, CULL_OUT };

enum frustumPlane_t {
    FRUSTUM_LEFT,
    FRUSTUM_RIGHT,
    FRUSTUM_BOTTOM,
    FRUSTUM_TOP,
    FRUSTUM_NEAR,
    FRUSTUM_FAR,
    FRUSTUM_PLANES
};

// The planes face inwards.
using frustum_t = std::array<cplane_t, FRUSTUM_PLANES>;

// Positive in front of the plane.
inline float PlaneDistance(const cplane_t& plane, const glm::vec3& point)
{
    return glm::dot(plane.normal, point) - plane.dist;
}

planeSide_t BoxOnPlaneSide(const Bounds& box, const cplane_t& plane);

// The point that three planes (normal, distance) share; the origin when they share none. The normals are normalised
// first, the distances are not.
glm::vec3 PlanesGetIntersectionPoint(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c);
