// The renderer's matrix functions.
#include "renderer/tr_common/math/matrix.h"

#include "renderer/tr_common/math/vector.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/matrix.hpp>

glm::mat4 MatrixInverse(const glm::mat4& matrix)
{
    return glm::inverse(matrix);
}

Bounds MatrixTransformBounds(const glm::mat4& matrix, const Bounds& bounds)
{
    // Starts as a point at the translation. Each axis then adds the smaller of its two products to
    // mins and the larger to maxs, which spares transforming eight corners. With column (-2, 0, 0)
    // and an extent of 1 to 3, x gains -6 and -2.
    Bounds result{glm::vec3(matrix[3]), glm::vec3(matrix[3])};
    for (int axis = 0; axis < 3; ++axis) {
        const glm::vec3 fromMins = glm::vec3(matrix[axis]) * bounds.mins[axis];
        const glm::vec3 fromMaxs = glm::vec3(matrix[axis]) * bounds.maxs[axis];
        result.mins += glm::min(fromMins, fromMaxs);
        result.maxs += glm::max(fromMins, fromMaxs);
    }
    return result;
}

glm::mat4 MatrixLookAtRH(const glm::vec3& eye, const glm::vec3& direction, const glm::vec3& up)
{
    // The direction must not run parallel to up: the cross product would be zero, Normalized would
    // leave it so, and the matrix would lose two rows.
    const glm::vec3 side = Normalized(glm::cross(direction, up));
    const glm::vec3 above = Normalized(glm::cross(side, direction));
    const glm::vec3 forward = Normalized(direction);

    // The constructor takes columns, so the rows are passed as columns and transposed afterwards.
    const glm::mat4 rows(glm::vec4(side, -glm::dot(side, eye)), glm::vec4(above, -glm::dot(above, eye)),
                         glm::vec4(-forward, glm::dot(forward, eye)), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    return glm::transpose(rows);
}

glm::mat4 MatrixOrthogonalProjection(float left, float right, float bottom, float top, float zNear, float zFar)
{
    return glm::orthoRH_NO(left, right, bottom, top, zNear, zFar);
}
