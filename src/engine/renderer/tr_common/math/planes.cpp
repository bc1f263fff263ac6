// Planes against boxes and each other.
#include "renderer/tr_common/math/planes.h"

#include "renderer/tr_common/math/vector.h"

planeSide_t BoxOnPlaneSide(const Bounds& box, const cplane_t& plane)
{
    // Here the type doubles as the index of the axis, and the normal is taken to be that positive
    // axis. For a box from 0 to 8, a distance of 0 gives front, 5 cross and 8 back.
    if (plane.type < PLANE_NON_AXIAL) {
        if (plane.dist <= box.mins[plane.type]) {
            return SIDE_FRONT;
        }
        return plane.dist < box.maxs[plane.type] ? SIDE_CROSS : SIDE_BACK;
    }

    constexpr int ALL_SIGN_BITS = 7;
    float largest = 0.0f;
    float smallest = 0.0f;
    // Larger values leave both sums at zero, so that the sign of the distance alone decides.
    if (plane.signBits <= ALL_SIGN_BITS) {
        for (int axis = 0; axis < 3; ++axis) {
            // A set bit marks a negative normal component, for which mins lies farther along the
            // normal.
            const bool negative = plane.signBits & (1 << axis);
            largest += plane.normal[axis] * (negative ? box.mins : box.maxs)[axis];
            smallest += plane.normal[axis] * (negative ? box.maxs : box.mins)[axis];
        }
    }
    return planeSide_t((largest >= plane.dist ? SIDE_FRONT : 0) | (smallest < plane.dist ? SIDE_BACK : 0));
}

glm::vec3 PlanesGetIntersectionPoint(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c)
{
    const glm::vec3 normalA = Normalized(glm::vec3(a));
    const glm::vec3 normalB = Normalized(glm::vec3(b));
    const glm::vec3 normalC = Normalized(glm::vec3(c));

    const glm::vec3 crossBC = glm::cross(normalB, normalC);
    const float determinant = glm::dot(normalA, crossBC);
    if (determinant == 0.0f) {
        return glm::vec3(0.0f);
    }
    // Each cross product is perpendicular to the other two normals, so each term meets one plane's
    // distance without disturbing the rest. The planes x=2, y=3 and z=4 give (2, 3, 4).
    return (a.w * crossBC + b.w * glm::cross(normalC, normalA) + c.w * glm::cross(normalA, normalB)) / determinant;
}
