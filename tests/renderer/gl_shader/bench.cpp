// The bench talks to OpenGL past the state cache; its objects go with the context at the end of the test.
#include "bench.h"

#include "core/text/format.h"

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in glm, the namespace of
// vec4. Anywhere else a failed match would not print the four components.
void glm::PrintTo(const vec4& value, std::ostream* stream)
{
    *stream << Str::Format("(%g, %g, %g, %g)", value.x, value.y, value.z, value.w);
}

namespace {

MATCHER_P2(IsWithin, tolerance, expected, "")
{
    // The tolerance applies to each component by itself, bound included: with 0.01, an expected
    // 0.5 accepts about 0.49 to 0.51. A NaN compares false and so fails the match.
    return glm::all(glm::lessThanEqual(glm::abs(arg - expected), glm::vec4(tolerance)));
}

} // namespace

testing::Matcher<glm::vec4> IsAbout(const glm::vec4& expected, float tolerance)
{
    return IsWithin(tolerance, expected);
}

Texels::Texels(int width, int height, const std::function<glm::vec4(int, int)>& at) : width(width), height(height)
{
    // Rows go from the lowest up, which is the order that Texels::At indexes and glTexImage2D
    // reads. With a width of 4, texel (1, 2) is values[9].
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            values.push_back(at(x, y));
        }
    }
}

ProgramBench::Corners ProgramBench::Square(float halfSide, float z)
{
    const float h = halfSide;
    return {{{-h, -h, z, 1}, {h, -h, z, 1}, {h, h, z, 1}, {-h, h, z, 1}}};
}

glm::vec4 ProgramBench::DepthTexel(float distance)
{
    // Device depth is 0 at Z_NEAR and 1 at Z_FAR, so the texel runs from 0.5 to 1. A distance of 6
    // gives 2000 * 3 / (1997 * 6), about 0.501, and a texel of about 0.75. The distance must not
    // be 0.
    const float device = Z_FAR * (distance - Z_NEAR) / ((Z_FAR - Z_NEAR) * distance);
    return glm::vec4(0.5f * device + 0.5f);
}

void ProgramBench::StartBench()
{
    Start();
    // With the scissor test on, texels outside its box would keep UNDRAWN.
    glDisable(GL_SCISSOR_TEST);

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // The framebuffer stays bound for the whole test, because Run just attaches a new color target
    // to whatever is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    SetAttribute(ATTRIB_SLOT_POSITION, Square(1));
    SetAttribute(ATTRIB_SLOT_TEXCOORD, {{{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}}});
    SetAttribute(ATTRIB_SLOT_QTANGENT, glm::vec4(0, 0, 0, 1));
    SetAttribute(ATTRIB_SLOT_COLOR, ONES);
}

void ProgramBench::SetAttribute(attributeSlot_t slot, const Corners& corners)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners.data(), GL_STATIC_DRAW);
    // The slot remembers the buffer bound at this moment, so binding another buffer for another
    // slot later does not disturb it.
    glVertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(slot);
}

GLuint ProgramBench::NewTexture(int unit, GLenum target)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // The unit stays active and the texture bound on return; the callers upload to it straight
    // away and rely on that.
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(target, texture);
    // The default minifying filter reads mipmaps. These textures get level 0 alone, so with it
    // they would be incomplete.
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    for (const GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
        glTexParameteri(target, wrap, GL_CLAMP_TO_EDGE);
    }
    return texture;
}

void ProgramBench::Bind2D(int unit, const Texels& texels)
{
    NewTexture(unit, GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, texels.width, texels.height, 0, GL_RGBA, GL_FLOAT, texels.values.data());
}

void ProgramBench::Bind3D(int unit, const glm::vec4& color)
{
    NewTexture(unit, GL_TEXTURE_3D);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_RGBA32F, 1, 1, 1, 0, GL_RGBA, GL_FLOAT, &color);
}

void ProgramBench::BindCube(int unit, const std::array<glm::vec4, 6>& faces)
{
    NewTexture(unit, GL_TEXTURE_CUBE_MAP);
    for (GLenum face = 0; face < faces.size(); face++) {
        // The six face targets are consecutive values in the order +X, -X, +Y, -Y, +Z, -Z, so
        // faces[3] is -Y.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, &faces[face]);
    }
}

Texels ProgramBench::Run(int width, int height)
{
    Texels result(width, height, [](int, int) { return UNDRAWN; });
    const GLuint target = NewTexture(SPARE_UNIT, GL_TEXTURE_2D);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, result.values.data());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);

    glViewport(0, 0, width, height);
    // The fan joins corners 0 1 2 and 0 2 3, which is why Corners must go round the quad. The
    // caller has to bind the program first.
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    // This reads the texture bound to the active unit, still the target on SPARE_UNIT since
    // NewTexture. Nothing in between may change the active unit or its binding.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, result.values.data());
    return result;
}
