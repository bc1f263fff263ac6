// The stage keywords that choose where colour and alpha come from.
#include <cmath>

#include "renderer/tr_shader/parse/stage_block.h"

namespace {

// Sets where a stage takes its colour and its alpha from, together with the waves, constants or
// expressions those sources need. ParseColorKeyword looks the keyword up in one table, and rgbGen
// and alphaGen look their first argument up in a second one. The handlers write straight into the
// stage, so when two keywords set the same field the later one wins. A stage whose rgbGen is still
// unset when its block closes gets a default from CloseStage.
constexpr int ALPHA_CHANNEL = 3;

// Values outside 0 to 1 wrap: 2 gives 254.
uint8_t ColorByte(float value)
{
    const float scaled = value * 255;
    // fmod comes first because converting a float beyond the range of int is undefined. The
    // fraction is cut off, so 0.5 gives 127, and a negative value wraps from the top: -0.5 gives
    // 129. Infinity and NaN give 0.
    return std::isfinite(scaled) ? static_cast<uint8_t>(static_cast<int>(std::fmod(scaled, 256.0f))) : 0;
}

template <colorGen_t Gen>
void UseColor(StageBlock& block)
{
    block.stage.rgbGen = Gen;
}

template <alphaGen_t Gen>
void UseAlpha(StageBlock& block)
{
    block.stage.alphaGen = Gen;
}

// The alpha follows the colour unless it has a generator already.
template <colorGen_t Color, alphaGen_t Alpha>
void UseColorWithAlpha(StageBlock& block)
{
    block.stage.rgbGen = Color;
    // Identity counts as having no generator, so order matters: a constant alpha set before this
    // keyword stays, and one set after it replaces the alpha chosen here.
    if (block.stage.alphaGen == alphaGen_t::Identity) {
        block.stage.alphaGen = Alpha;
    }
}

void ParseColorWave(StageBlock& block)
{
    ParseWaveForm(block.reader, block.stage.rgbWave);
    block.stage.rgbGen = colorGen_t::Wave;
}

// The channels that a malformed vector does not reach are 0.
void ParseColorConstant(StageBlock& block)
{
    glm::vec3 color(0);
    ParseVector(block.reader, color);
    // Writes the three colour channels alone. The fourth element of constantColor belongs to
    // SetConstantAlpha, so constant colour and constant alpha can be given in either order.
    for (int channel = 0; channel < color.length(); ++channel) {
        block.stage.constantColor[channel] = ColorByte(color[channel]);
    }
    block.stage.rgbGen = colorGen_t::Constant;
}

void ParseLightingDiffuse(StageBlock& block)
{
    block.stage.type = stageType_t::DiffuseMap;
    block.stage.rgbGen = colorGen_t::IdentityLighting;
}

// "vertex" may take the alpha along, while "exactVertex" sets the colour source and leaves the
// alpha as it is.
constexpr StageKeyword colorGenerators[] = {
    {"wave", ParseColorWave},
    {"const", ParseColorConstant},
    {"identity", UseColor<colorGen_t::Identity>},
    {"identityLighting", UseColor<colorGen_t::IdentityLighting>},
    {"entity", UseColor<colorGen_t::Entity>},
    {"oneMinusEntity", UseColor<colorGen_t::OneMinusEntity>},
    {"vertex", UseColorWithAlpha<colorGen_t::Vertex, alphaGen_t::Vertex>},
    {"exactVertex", UseColor<colorGen_t::Vertex>},
    {"lightingDiffuse", ParseLightingDiffuse},
    {"oneMinusVertex", UseColor<colorGen_t::OneMinusVertex>},
};

void ParseRgbGen(StageBlock& block)
{
    const std::string_view word = block.reader.Argument();
    if (word.empty()) {
        block.reader.Warn("missing parameters for rgbGen in shader '%s'");
    } else if (const StageKeyword* generator = FindWord(colorGenerators, word)) {
        generator->parse(block);
    } else {
        // An unknown word leaves rgbGen as it was and does not fail the material.
        block.reader.Warn("unknown rgbGen parameter '%s' in shader '%s'", word);
    }
}

void ParseAlphaWave(StageBlock& block)
{
    ParseWaveForm(block.reader, block.stage.alphaWave);
    block.stage.alphaGen = alphaGen_t::Wave;
}

void SetConstantAlpha(shaderStage_t& stage, float alpha)
{
    stage.constantColor[ALPHA_CHANNEL] = ColorByte(alpha);
    stage.alphaGen = alphaGen_t::Constant;
}

void ParseAlphaLightingSpecular(StageBlock& block)
{
    // Nothing is stored, so the alpha source set before stays in force.
    block.reader.Warn("alphaGen lightingSpecular keyword not supported in shader '%s'");
}

void ParseAlphaPortal(StageBlock& block)
{
    block.reader.Warn("alphaGen portal keyword not supported in shader '%s'");
    // The stage gets a constant alpha of 0 in place of the portal effect, and the rest of the line
    // is dropped so that its arguments are not read as keywords.
    SetConstantAlpha(block.stage, 0);
    block.reader.SkipLine();
}

// "const" without a readable number gives an alpha of 0.
constexpr StageKeyword alphaGenerators[] = {
    {"wave", ParseAlphaWave},
    {"const", [](StageBlock& block) { SetConstantAlpha(block.stage, block.reader.Number().value_or(0)); }},
    {"identity", UseAlpha<alphaGen_t::Identity>},
    {"entity", UseAlpha<alphaGen_t::Entity>},
    {"oneMinusEntity", UseAlpha<alphaGen_t::OneMinusEntity>},
    {"vertex", UseAlpha<alphaGen_t::Vertex>},
    {"oneMinusVertex", UseAlpha<alphaGen_t::OneMinusVertex>},
    {"lightingSpecular", ParseAlphaLightingSpecular},
    {"portal", ParseAlphaPortal},
};

void ParseAlphaGen(StageBlock& block)
{
    const std::string_view word = block.reader.Argument();
    if (word.empty()) {
        block.reader.Warn("missing parameters for alphaGen in shader '%s'");
    } else if (const StageKeyword* generator = FindWord(alphaGenerators, word)) {
        generator->parse(block);
    } else {
        block.reader.Warn("unknown alphaGen parameter '%s' in shader '%s'", word);
    }
}

void ParseRgbExpression(StageBlock& block)
{
    block.stage.rgbGen = colorGen_t::Expression;
    block.reader.Expression(block.stage.rgbExp);
}

// Each use stores one channel's expression and leaves the other two alone, so "red", "green" and
// "blue" add up over several lines. A later "rgb" switches the stage to its single expression.
template <expression_t shaderStage_t::*Channel>
void ParseChannelExpression(StageBlock& block)
{
    block.stage.rgbGen = colorGen_t::ChannelExpressions;
    block.reader.Expression(block.stage.*Channel);
}

void ParseAlphaExpression(StageBlock& block)
{
    block.stage.alphaGen = alphaGen_t::Expression;
    block.reader.Expression(block.stage.alphaExp);
}

void ParseColorExpressions(StageBlock& block)
{
    // The order of the calls is the order of the four expressions in the text: red, green, blue,
    // alpha.
    ParseChannelExpression<&shaderStage_t::redExp>(block);
    ParseChannelExpression<&shaderStage_t::greenExp>(block);
    ParseChannelExpression<&shaderStage_t::blueExp>(block);
    ParseAlphaExpression(block);
}

void ParseColored(StageBlock& block)
{
    block.stage.rgbGen = colorGen_t::Entity;
    block.stage.alphaGen = alphaGen_t::Entity;
}

constexpr StageKeyword colorKeywords[] = {
    {"rgbGen", ParseRgbGen},
    {"alphaGen", ParseAlphaGen},
    {"rgb", ParseRgbExpression},
    {"red", ParseChannelExpression<&shaderStage_t::redExp>},
    {"green", ParseChannelExpression<&shaderStage_t::greenExp>},
    {"blue", ParseChannelExpression<&shaderStage_t::blueExp>},
    {"alpha", ParseAlphaExpression},
    {"color", ParseColorExpressions},
    {"colored", ParseColored},
    {"vertexColor", UseColorWithAlpha<colorGen_t::Vertex, alphaGen_t::Vertex>},
    {"inverseVertexColor", UseColorWithAlpha<colorGen_t::OneMinusVertex, alphaGen_t::OneMinusVertex>},
};

} // namespace

// True means that the keyword was known, even if its arguments were bad. ParseKeyword then neither
// asks the next group nor skips the line.
bool ParseColorKeyword(StageBlock& block)
{
    return RunStageKeyword(colorKeywords, block);
}
