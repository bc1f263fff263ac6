// The constant part of a stage's colour. The programs add the vertex colour to it, or subtract it.
#include <glm/common.hpp>

#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shade_calc/shade_calc.h"
#include "renderer/tr_shader/stage.h"

namespace {

// Works on a single float as well as on a vector, where each component is clamped by itself.
template <typename T>
T Saturate(const T& value)
{
    return glm::clamp(value, 0.0f, 1.0f);
}

glm::vec4 ConstantColor(const shaderStage_t& stage)
{
    // Maps 0 to 255 onto 0 to 1; a component of 51 becomes 0.2.
    const auto& [red, green, blue, alpha] = stage.constantColor;
    return glm::vec4(red, green, blue, alpha) / 255.0f;
}

// Waves read from a table are scaled by tr.identityLight, noise is not. The result may leave the
// range 0 to 1, so the caller clamps it.
float ColorWave(const waveForm_t& wave)
{
    return wave.func == genFunc_t::Noise ? RB_EvalNoiseWave(wave) : RB_EvalWaveForm(wave) * tr.identityLight;
}

glm::vec3 ChannelExpressions(const shaderStage_t& stage)
{
    // A channel whose expression is unset or malformed keeps the matching component of the
    // parameter colour, independently of the other two.
    const glm::vec4 defaults = RB_ParameterColor();
    return {RB_EvalExpression(stage.redExp, defaults.r), RB_EvalExpression(stage.greenExp, defaults.g),
            RB_EvalExpression(stage.blueExp, defaults.b)};
}

glm::vec3 StageRgb(const shaderStage_t& stage)
{
    switch (stage.rgbGen) {
    case colorGen_t::Identity:
    // For OneMinusVertex the program subtracts the vertex colour from this 1; for Vertex it adds
    // the vertex colour to the 0 below.
    case colorGen_t::OneMinusVertex:
        return glm::vec3(1);
    case colorGen_t::Vertex:
        return glm::vec3(0);
    case colorGen_t::Entity:
        return Saturate(RB_ParameterColor());
    case colorGen_t::OneMinusEntity:
        // Clamping before the subtraction keeps the result in range: a light component of 3 counts
        // as 1 and gives 0, not -2.
        return 1.0f - Saturate(RB_ParameterColor());
    case colorGen_t::Wave:
        return glm::vec3(Saturate(ColorWave(stage.rgbWave)));
    case colorGen_t::Constant:
        return ConstantColor(stage);
    case colorGen_t::Expression:
        // One expression drives all three channels, so the result is a grey.
        return glm::vec3(Saturate(RB_EvalExpression(stage.rgbExp, 1)));
    case colorGen_t::ChannelExpressions:
        return Saturate(ChannelExpressions(stage));
    default:
        return glm::vec3(tr.identityLight);
    }
}

float StageAlpha(const shaderStage_t& stage)
{
    // OneMinusVertex has no case of its own: it takes the default 1, from which the program
    // subtracts the vertex alpha. While a light is active its alpha is 1, so Entity yields 1 and
    // OneMinusEntity 0.
    switch (stage.alphaGen) {
    case alphaGen_t::Vertex:
        return 0;
    case alphaGen_t::Entity:
        return RB_ParameterColor().a;
    case alphaGen_t::OneMinusEntity:
        return 1 - RB_ParameterColor().a;
    case alphaGen_t::Wave:
        // Unlike the colour wave, this one is not scaled by tr.identityLight, and a Noise function
        // reads the sine table here.
        return Saturate(RB_EvalWaveForm(stage.alphaWave));
    case alphaGen_t::Constant:
        return ConstantColor(stage).a;
    case alphaGen_t::Expression:
        return Saturate(RB_EvalExpression(stage.alphaExp, 1));
    default:
        return 1;
    }
}

} // namespace

void Tess_ComputeColor(const shaderStage_t& stage)
{
    GLimp_LogComment("--- Tess_ComputeColor ---\n");
    // SetColorUniforms passes this value on, so it has to be computed for the stage before its
    // renderer runs.
    tess.stageVars.color = glm::vec4(StageRgb(stage), StageAlpha(stage));
}
