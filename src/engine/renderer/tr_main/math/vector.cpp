// Vector functions too long to be inline.
#include "renderer/tr_main/math/vector.h"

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

    // Starting from the axis least aligned with the unit normal keeps the remainder well away from
    // zero length. For (0, 0, 1) the result is (1, 0, 0).
    glm::vec3 worldAxis(0.0f);
    worldAxis[leastAxis] = 1.0f;
    return Normalized(worldAxis - normal[leastAxis] * normal);
}
