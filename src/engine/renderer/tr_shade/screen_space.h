// The projections of the back end's view, and drawing over it in flat coordinates.
#pragma once

#include "renderer/tr_common/view/view_parms.h"

struct image_t;

// The whole viewport, for the programs that apply no matrix.
inline constexpr ScreenRect CLIP_SPACE{-1, -1, 2, 2};

// Pushes a level of the matrix stack and loads these matrices, until the scope ends.
class [[nodiscard]] ScopedMatrices {
public:
    ScopedMatrices(const glm::mat4& projection, const glm::mat4& modelView);
    ScopedMatrices(const ScopedMatrices&) = delete;
    ScopedMatrices& operator=(const ScopedMatrices&) = delete;
    ~ScopedMatrices();
};

// The projection that the back end's view is drawn with. A portal view's near plane is that of its portal.
glm::mat4 RB_ViewProjection();

// Until the result ends, positions are the window's pixels.
ScopedMatrices RB_PushPixelProjection();

// From a pixel and its depth to world space, under the projection that the view is really drawn with: that of a portal
// view has a tilted near plane.
glm::mat4 RB_UnprojectionMatrix();

// From the bound framebuffer to the same place in the image, as far as the image reaches. Uses unit 0.
void RB_CopyToImage(image_t& image, const ScreenRect& rect);
