// The projection maths that the views and the back end's passes share.
#include "renderer/tr_common/view/projection.h"

#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/math/matrix.h"
#include "renderer/tr_common/math/vector.h"

glm::mat4 R_UnprojectionMatrix(const glm::mat4& projection)
{
    glm::mat4 matrix = MatrixInverse(projection);
    // Window coordinates become 2x/width - 1, so at width 800 an x of 400 maps to 0. The -1 must
    // go in while the columns are still unscaled.
    matrix[3] -= matrix[0] + matrix[1] + matrix[2];
    matrix[0] *= 2.0f / static_cast<float>(glConfig.windowWidth);
    matrix[1] *= 2.0f / static_cast<float>(glConfig.windowHeight);
    matrix[2] *= 2.0f;
    return matrix;
}

void R_SetupFrustum2(frustum_t& frustum, const glm::mat4& modelViewProjection)
{
    const glm::mat4 rows = glm::transpose(modelViewProjection);
    for (int i = 0; i < FRUSTUM_PLANES; ++i) {
        // A point is inside when -w <= x, y, z <= w. Even planes take the lower bound of an axis,
        // odd ones the upper.
        glm::vec4 plane = i % 2 == 0 ? rows[3] + rows[i / 2] : rows[3] - rows[i / 2];
        if (const float length = VectorLength(plane); length != 0) {
            plane /= length;
        }
        // The plane equation is normal·p + w = 0, hence the negated distance.
        frustum[i] = GeneralPlane(plane, -plane.w);
    }
}

void R_TransformWorldToClip(const glm::vec3& point, const glm::mat4& cameraView, const glm::mat4& projection,
                            glm::vec4& eye, glm::vec4& clip)
{
    // The clip position is left undivided by its w.
    eye = cameraView * glm::vec4(point, 1);
    clip = projection * eye;
}
