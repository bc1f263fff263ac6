// The commands that draw in window pixels, and the state they draw in.
#pragma once

#include "renderer/public/polygons.h"
#include "renderer/tr_common/frame/render_command.h"

#include <span>

struct shader_t;

// Binds the window's framebuffer and loads the 2D projection, with the scissor open.
void RB_SetGL2D();

// 2D commands leave their batch open for the next of the same material. This draws it, if there is one.
void RB_EndPictureBatch();

// Forgets that batch without drawing it.
void RB_DiscardPictureBatch();

struct SetColorCommand final : RenderCommand {
    glm::u8vec4 color;

    const RenderCommand* ExecuteSelf() const override;
};

// A rectangle, in pixels from the window's top left, and the part of a texture that it shows.
struct PictureRect {
    float x, y, w, h;
    float s1, t1, s2, t2;
};

struct StretchPicCommand : RenderCommand {
    shader_t* material;
    PictureRect picture;

    const RenderCommand* ExecuteSelf() const override;
};

struct RotatedPicCommand final : StretchPicCommand {
    float angle; // in degrees, counter-clockwise about the centre

    const RenderCommand* ExecuteSelf() const override;
};

struct GradientPicCommand final : StretchPicCommand {
    glm::u8vec4 gradientColor; // of the bottom edge
    int gradientType;          // without effect

    const RenderCommand* ExecuteSelf() const override;
};

// A triangle fan.
struct Poly2dCommand final : RenderCommand {
    std::span<const polyVert_t> vertices; // in the frame record
    shader_t* material;

    const RenderCommand* ExecuteSelf() const override;
};

// Triangles of either winding.
struct Poly2dIndexedCommand final : RenderCommand {
    std::span<const polyVert_t> vertices; // both in the frame record
    std::span<const int> indexes;
    shader_t* material;
    int translationX, translationY;

    const RenderCommand* ExecuteSelf() const override;
};

struct ScissorSetCommand final : RenderCommand {
    int x, y, w, h; // from the window's bottom left

    const RenderCommand* ExecuteSelf() const override;
};
