// The texture matrices of a stage, which transform the column vector (s, t, 0, 1).
#include <cmath>

#include <glm/common.hpp>

#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_shade_calc/shade_calc.h"
#include "renderer/tr_shader/stage.h"

// Tess_ComputeTexMatrices fills one matrix per bundle under the same index, so the two sizes must
// agree.
static_assert(TESS_TEXTURE_MATRICES == MAX_TEXTURE_BUNDLES);

namespace {

constexpr glm::vec2 TEXTURE_CENTER(0.5f, 0.5f);

// Turbulence changes the scale by a quarter of the wave's value.
constexpr float TURBULENCE_STRENGTH = 0.25f;
constexpr float TURBULENCE_T_LEAD = 0.25f; // radians

// GLM matrices are stored by columns; the fourth is multiplied by the 1 in (s, t, 0, 1) and so
// acts as the offset.
glm::mat4 Translation(glm::vec2 offset)
{
    glm::mat4 matrix(1);
    matrix[3] = {offset, 0, 1};
    return matrix;
}

// Whole textures are dropped from the offset, which would otherwise cost the coordinates their precision.
glm::mat4 Scrolling(glm::vec2 offset)
{
    // An offset of 12.25 becomes 0.25 and one of -0.25 becomes 0.75, which look the same on a
    // repeating image.
    return Translation(glm::fract(offset));
}

// The images of the s and t axes.
glm::mat4 Linear(glm::vec2 sAxis, glm::vec2 tAxis)
{
    glm::mat4 matrix(1);
    matrix[0] = {sAxis, 0, 0};
    matrix[1] = {tAxis, 0, 0};
    return matrix;
}

// Clearing the third column doesn't affect the coordinates, since their third component is 0.
glm::mat4 Scaling(glm::vec2 factors)
{
    glm::mat4 matrix = Linear({factors.s, 0}, {0, factors.t});
    matrix[2] = glm::vec4(0);
    return matrix;
}

glm::mat4 Rotation(float degrees)
{
    const auto radians = static_cast<float>(DegreesToRadians(degrees));
    const float sine = std::sin(radians);
    const float cosine = std::cos(radians);
    // A positive angle turns the s axis towards the t axis: 90 degrees takes (1, 0) to (0, 1).
    return Linear({cosine, sine}, {-sine, cosine});
}

glm::mat4 Shearing(glm::vec2 amounts)
{
    // Gives s + amounts.s * t and t + amounts.t * s.
    return Linear({1, amounts.t}, {amounts.s, 1});
}

glm::mat4 AboutCenter(const glm::mat4& matrix)
{
    // The rightmost factor acts first: the centre moves to the origin, the matrix is applied, and
    // the centre moves back. Scaling by 2 thus leaves 0.5 in place and takes 1 to 1.5.
    return Translation(TEXTURE_CENTER) * matrix * Translation(-TEXTURE_CENTER);
}

glm::vec2 TurbulentScale(const waveForm_t& wave, float time)
{
    // The phase is in radians here, while RB_EvalWaveForm counts it in periods. With base 0 and
    // amplitude 1 the factors swing between 0.75 and 1.25, with t slightly ahead of s.
    const float angle = wave.phase + time * wave.frequency;
    const glm::vec2 sines(std::sin(angle), std::sin(angle + TURBULENCE_T_LEAD));
    return 1.0f + TURBULENCE_STRENGTH * (wave.base + wave.amplitude * sines);
}

glm::vec2 ExpressionPair(const texModEntry_t& mod)
{
    // An unset or malformed part counts as 0: no movement for a scroll or a shear, but a factor of
    // 0 for a scale.
    return {RB_EvalExpression(mod.sExp, 0), RB_EvalExpression(mod.tExp, 0)};
}

glm::mat4 ModifierMatrix(const texModEntry_t& mod)
{
    const float time = backEnd.scene.floatTime;
    switch (mod.type) {
    case texMod_t::Transform:
        return mod.matrix;
    case texMod_t::Turbulent:
        return Scaling(TurbulentScale(mod.wave, time));
    case texMod_t::Scroll:
        return Scrolling(mod.scroll * time);
    case texMod_t::Scale:
        return Scaling(mod.scale);
    case texMod_t::Stretch:
        // The reciprocal makes the image grow with the wave: a value of 2 halves the coordinates
        // about the centre, so the image appears twice as large.
        return AboutCenter(Scaling(glm::vec2(1 / RB_EvalWaveForm(mod.wave))));
    case texMod_t::Rotate:
        // The speed is in degrees and turns the opposite way to the angle of RotateExpression,
        // which is used with its own sign.
        return AboutCenter(Rotation(-mod.rotateSpeed * time));
    case texMod_t::EntityTranslate:
        return Scrolling(backEnd.activeEntity ? backEnd.activeEntity->shaderTexCoord * time : glm::vec2(0));
    case texMod_t::ScrollExpression:
        return Scrolling(ExpressionPair(mod));
    case texMod_t::ScaleExpression:
        return Scaling(ExpressionPair(mod));
    case texMod_t::CenterScaleExpression:
        return AboutCenter(Scaling(ExpressionPair(mod)));
    case texMod_t::ShearExpression:
        return AboutCenter(Shearing(ExpressionPair(mod)));
    case texMod_t::RotateExpression:
        return AboutCenter(Rotation(RB_EvalExpression(mod.rExp, 0)));
    default:
        return glm::mat4(1);
    }
}

} // namespace

glm::mat4 RB_CalcTexMatrix(const textureBundle_t& bundle)
{
    glm::mat4 matrix(1);
    for (const texModEntry_t& mod : bundle.TexMods()) {
        // The first None ends the list; entries after it are ignored.
        if (mod.type == texMod_t::None) {
            break;
        }
        // Multiplying on the right lets later modifiers act first: a scale by 2 followed by a
        // scroll of 0.25 gives 2 * (s + 0.25).
        matrix *= ModifierMatrix(mod);
    }
    return matrix;
}

void Tess_ComputeTexMatrices(const shaderStage_t& stage)
{
    GLimp_LogComment("--- Tess_ComputeTexMatrices ---\n");
    for (int i = 0; i < MAX_TEXTURE_BUNDLES; ++i) {
        // Bundles without modifiers get the identity, so no matrix of an earlier stage remains.
        tess.stageVars.texMatrices[i] = RB_CalcTexMatrix(stage.bundle[i]);
    }

    // Light-map coordinates address the atlas; this makes one of its tiles as large as the stage's image.
    // Without an atlas they address a single light map, and the tile count is left from another world, or 0.
    if (stage.tcGenLightmap && tr.lightmapAtlasSize > 0) {
        glm::mat4& matrix = tess.stageVars.texMatrices[BUNDLE_COLOR];
        const auto tiles = static_cast<float>(tr.lightmapAtlasTilesPerRow);
        // Leaving the fourth column alone scales the coordinates but not the modifiers' offset.
        // With 4 tiles per row, a tile from 0.25 to 0.5 covers 1 to 2, one whole repeat of the
        // image.
        matrix = {matrix[0] * tiles, matrix[1] * tiles, matrix[2] * tiles, matrix[3]};
    }
}
