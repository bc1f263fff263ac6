// Drawing over the back end's view in flat coordinates.
#include "renderer/tr_backend/screen_space.h"

#include "renderer/tr_backend/view.h"
#include "renderer/tr_common/back_end.h"
#include "renderer/tr_common/gl_state.h"
#include "renderer/tr_common/image.h"
#include "renderer/tr_common/math/matrix.h"
#include "renderer/tr_main/projection.h"

namespace {

// Reaches equally far to both sides of zero, so flat quads at z 0 lie in the middle of the range.
constexpr float SCREEN_DEPTH = 99999;

} // namespace

// Saves the current matrices before replacing both. The destructor pops once, so scopes have to
// end in the reverse order of their creation.
ScopedMatrices::ScopedMatrices(const glm::mat4& projection, const glm::mat4& modelView)
{
    GL_PushMatrix();
    GL_SetProjectionMatrix(projection);
    GL_SetModelViewMatrix(modelView);
}

ScopedMatrices::~ScopedMatrices()
{
    GL_PopMatrix();
}

// Opposite corners of the view become the edges of the projection, so one unit is one pixel of the
// window. Keep the result in a named variable: a discarded one restores the old matrices at once.
ScopedMatrices RB_PushPixelProjection()
{
    const auto& corners = backEnd.view.viewportCorners;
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

// Copies from the framebuffer that is bound, to the same position in the image. The rectangle is
// cut to the image: x -10 and width 100 on an image 64 wide copies columns 0 to 63. When nothing
// overlaps, no texture is bound.
void RB_CopyToImage(image_t& image, const ScreenRect& rect)
{
    const glm::ivec2 low = glm::max(glm::ivec2(rect.x, rect.y), 0);
    const glm::ivec2 high = glm::min(glm::ivec2(rect.x + rect.width, rect.y + rect.height),
                                     glm::ivec2(image.uploadWidth, image.uploadHeight));
    if (low.x < high.x && low.y < high.y) {
        GL_SelectTexture(0);
        GL_BindForEditing(image);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, low.x, low.y, low.x, low.y, high.x - low.x, high.y - low.y);
    }
}
