// A fixture that runs single GPU programs on inputs of the test's own, without the renderer's passes.
#pragma once

#include "renderer/gl_shader/programs.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "support/renderer_test.h"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include <array>

// Floating-point texels. Positions count from the bottom left, as in OpenGL.
struct Texels {
    int width = 1, height = 1;
    std::vector<glm::vec4> values;

    Texels(const glm::vec4& only) : values{only} {}
    Texels(int width, int height, const std::function<glm::vec4(int x, int y)>& at);

    const glm::vec4& At(int x, int y) const { return values.at(static_cast<size_t>(y) * width + x); }
    const glm::vec4& Center() const { return At(width / 2, height / 2); }
};

testing::Matcher<glm::vec4> IsAbout(const glm::vec4& expected, float tolerance = 0.01f);

namespace glm {
void PrintTo(const vec4& value, std::ostream* stream);
}

class ProgramBench : public Support::RendererTest {
protected:
    using Corners = std::array<glm::vec4, 4>; // counter-clockwise from the bottom left

    static inline const glm::mat4 IDENTITY{1};
    static inline const glm::vec4 UNDRAWN{-1};
    static inline const glm::vec4 ONES{1};

    static Corners Square(float halfSide, float z = 0);

    // Starts the renderer, with a quad that fills clip space and whose texture coordinates run from 0 to 1.
    void StartBench();

    void SetAttribute(attributeSlot_t slot, const Corners& corners);
    void SetAttribute(attributeSlot_t slot, const glm::vec4& all) { SetAttribute(slot, Corners{all, all, all, all}); }

    // Textures are clamped and not filtered.
    void Bind2D(int unit, const Texels& texels);
    void Bind3D(int unit, const glm::vec4& color);
    void BindCube(int unit, const std::array<glm::vec4, 6>& faces);
    GLuint NewTexture(int unit, GLenum target);

    // Draws the quad with the bound program into a target filled with UNDRAWN.
    Texels Run(int width = WIDTH, int height = HEIGHT);

    // The window's depth texel for a distance along the view axis.
    static constexpr float Z_NEAR = 3;
    static constexpr float Z_FAR = 2000;
    static glm::vec4 DepthTexel(float distance);

    // A unit that no program reads.
    static constexpr int SPARE_UNIT = 16;
};
