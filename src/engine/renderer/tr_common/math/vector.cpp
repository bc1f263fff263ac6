// Vector functions too long to be inline.
#include "renderer/tr_common/math/vector.h"

glm::vec3 PerpendicularVector(const glm::vec3& normal)
{
    int leastAxis = 0;
    float least = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(normal[axis]) < least) {
            least = std::abs(normal[axis]);
            leastAxis = axis;
        }
    }

    glm::vec3 worldAxis(0.0f);
    worldAxis[leastAxis] = 1.0f;
    // The least component of a unit vector is at most about 0.58, so removing the part along the
    // normal leaves enough length to normalise.
    return Normalized(worldAxis - normal[leastAxis] * normal);
}

glm::vec3 RotateAroundAxis(const glm::vec3& vector, const glm::vec3& axis, float degrees)
{
    const auto sine = static_cast<float>(std::sin(DegreesToRadians(degrees)));
    const auto cosine = static_cast<float>(std::cos(DegreesToRadians(degrees)));
    // The part along the axis stays and the rest turns: (1, 0, 0) about +Z by 90 degrees becomes
    // (0, 1, 0).
    return vector * cosine + glm::cross(axis, vector) * sine + axis * (glm::dot(axis, vector) * (1 - cosine));
}
