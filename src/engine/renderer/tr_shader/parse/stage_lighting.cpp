// The stage keywords that set parameters of the lighting and effect programs.
#include "renderer/tr_shader/parse/stage_block.h"

namespace {

// Maps each keyword to a pointer to member of shaderStage_t, so one lookup serves all of these
// expressions. A new expression parameter needs just a row here, provided its field is an
// expression_t.
constexpr NamedValue<expression_t shaderStage_t::*> parameters[] = {
    {"specularExponentMin", &shaderStage_t::specularExponentMinExp},
    {"specularExponentMax", &shaderStage_t::specularExponentMaxExp},
    {"refractionIndex", &shaderStage_t::refractionIndexExp},
    {"fresnelPower", &shaderStage_t::fresnelPowerExp},
    {"fresnelScale", &shaderStage_t::fresnelScaleExp},
    {"fresnelBias", &shaderStage_t::fresnelBiasExp},
    {"normalIntensity", &shaderStage_t::normalIntensityExp},
    {"fogDensity", &shaderStage_t::fogDensityExp},
    {"depthScale", &shaderStage_t::depthScaleExp},
    {"deformMagnitude", &shaderStage_t::deformMagnitudeExp},
    {"wrapAroundLighting", &shaderStage_t::wrapAroundLightingExp},
};

// Indexed by the axis counter in ReadAxisSigns, so the order here is the order a script must use.
constexpr std::string_view axisNames[] = {"X", "Y", "Z"};

// "X -Y Z": the three axes in order, each with an optional minus.
std::optional<glm::vec3> ReadAxisSigns(StageBlock& block)
{
    // Collected apart from the stage, so that a line that fails at its second or third word leaves
    // no half-read format behind.
    glm::vec3 signs(0);
    for (int axis = 0; axis < signs.length(); ++axis) {
        const std::string_view word = block.reader.PlainArgument();
        if (word.empty()) {
            block.reader.Warn("missing normalFormat parm in shader '%s'");
            return std::nullopt;
        }
        // The minus is cut off before the comparison: "-Y" at axis 1 compares as "Y" and stores
        // -1, so "X -Y Z" gives (1, -1, 1). "Y X Z" fails at its first word, since the axes cannot
        // be reordered.
        const bool negative = word.starts_with('-');
        if (!Str::IsIEqual(word.substr(negative ? 1 : 0), axisNames[axis])) {
            Log::Warn("unknown normalFormat parm in shader '%s': '%s'", block.material.name, word);
            return std::nullopt;
        }
        signs[axis] = negative ? -1 : 1;
    }
    return signs;
}

void ParseNormalFormat(StageBlock& block)
{
    // After a bad line hasNormalFormat stays as it was, so DefaultNormalFormat can still supply a
    // format.
    if (const std::optional<glm::vec3> signs = ReadAxisSigns(block)) {
        block.stage.normalFormat = *signs;
        block.stage.hasNormalFormat = true;
    }
    // Runs after a failure too, so that the unread rest of the line is not taken for the next
    // keyword.
    block.reader.SkipLine();
}

void SetNormalScaleAxis(const StageBlock& block, float& axis, std::optional<float> scale)
{
    // A missing number leaves the axis at its earlier value.
    if (!scale) {
        block.reader.Warn("missing normalScale parm in shader '%s'");
        return;
    }
    // A negative scale draws a warning but is stored all the same.
    if (*scale < 0) {
        Log::Warn("not recommended negative normalScale parm in shader '%s': '%f', better use 'normalFormat' to swap "
                  "normal map channel direction",
                  block.material.name, *scale);
    }
    axis = *scale;
}

void ParseNormalScale(StageBlock& block)
{
    glm::vec3& scale = block.stage.normalScale;
    SetNormalScaleAxis(block, scale.x, block.reader.Number());
    SetNormalScaleAxis(block, scale.y, block.reader.Number());
    // The third number is optional and does not warn: "normalScale 2 2" gives (2, 2, 1).
    SetNormalScaleAxis(block, scale.z, block.reader.Number().value_or(1));
    block.stage.hasNormalScale = true;
    block.reader.SkipLine();
}

constexpr StageKeyword normalKeywords[] = {
    {"normalFormat", ParseNormalFormat},
    {"normalScale", ParseNormalScale},
};

} // namespace

bool ParseLightingKeyword(StageBlock& block)
{
    if (const auto* parameter = FindWord(parameters, block.keyword)) {
        // The arrow binds tighter than the member access, so this picks the stage field that the
        // row points to.
        block.reader.Expression(block.stage.*parameter->value);
        return true;
    }
    return RunStageKeyword(normalKeywords, block);
}
