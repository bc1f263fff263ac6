// The projections of the back end's view, and drawing over it in flat coordinates.
#include "renderer/tr_shade/screen_space.h"

#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/math/matrix.h"
#include "renderer/tr_common/view/projection.h"

namespace {

// Flat drawing keeps any depth between -99999 and 99999.
constexpr float SCREEN_DEPTH = 99999;

// Tilts the near plane into a plane of eye space, so that nothing between the camera and a portal is drawn.
glm::mat4 WithNearPlane(glm::mat4 projection, const cplane_t& plane)
{
    const auto sign = [](float value) { return value < 0 ? -1.0f : 1.0f; };
    const glm::vec4 clip(plane.normal, -plane.dist);
    // The corner of the view frustum that lies farthest along the plane's normal, in eye space up
    // to a scale: for a usual perspective projection the last component is 1 / far. The off-centre
    // terms of the projection are not read, so the frustum must be symmetric.
    const glm::vec4 farCorner(sign(clip.x) / projection[0][0], sign(clip.y) / projection[1][1], -1,
                              (1 + projection[2][2]) / projection[3][2]);

    // Clip-space z + w becomes the scaled plane equation, which is 0 on the portal's plane, so
    // that is where near clipping happens. At the far corner it is 2 with w = 1, so z = 1 and the
    // corner stays on the far plane.
    const glm::vec4 row = clip * (2 / glm::dot(clip, farCorner)) + glm::vec4(0, 0, 1, 0);
    for (int column = 0; column < row.length(); ++column) {
        projection[column][2] = row[column];
    }
    return projection;
}

} // namespace

glm::mat4 RB_ViewProjection()
{
    const viewParms_t& view = backEnd.view;
    return view.portalLevel > 0 ? WithNearPlane(view.projectionMatrix, view.portalFrustum[FRUSTUM_NEAR])
                                : view.projectionMatrix;
}

ScopedMatrices::ScopedMatrices(const glm::mat4& projection, const glm::mat4& modelView)
{
    // Pushed first, or the caller's matrices would be overwritten. Scopes must end in reverse
    // order, as each pops the top level.
    GL_PushMatrix();
    GL_SetProjectionMatrix(projection);
    GL_SetModelViewMatrix(modelView);
}

ScopedMatrices::~ScopedMatrices()
{
    GL_PopMatrix();
}

ScopedMatrices RB_PushPixelProjection()
{
    const auto& corners = backEnd.view.viewportCorners;
    // Built directly in the caller's object: the class cannot be copied, so there is exactly one
    // pop.
    return {
        MatrixOrthogonalProjection(corners[0].x, corners[2].x, corners[0].y, corners[2].y, -SCREEN_DEPTH, SCREEN_DEPTH),
        glm::mat4(1)};
}

glm::mat4 RB_UnprojectionMatrix()
{
    const viewParms_t& view = backEnd.view;
    return view.portalLevel > 0 ? R_UnprojectionMatrix(RB_ViewProjection() * view.world.viewMatrix)
                                : view.unprojectionMatrix;
}

void RB_CopyToImage(image_t& image, const ScreenRect& rect)
{
    // A rectangle from x = -10 with width 100 on an image 64 wide copies columns 0 to 63. If
    // nothing overlaps, the sizes would be zero or negative, and the copy is skipped.
    const glm::ivec2 low = glm::max(glm::ivec2(rect.x, rect.y), 0);
    const glm::ivec2 high = glm::min(glm::ivec2(rect.x + rect.width, rect.y + rect.height),
                                     glm::ivec2(image.uploadWidth, image.uploadHeight));
    if (low.x < high.x && low.y < high.y) {
        GL_SelectTexture(0);
        GL_BindForEditing(image);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, low.x, low.y, low.x, low.y, high.x - low.x, high.y - low.y);
    }
}
