// The keywords of a material that stand outside its stage blocks.
#include <cmath>

#include "renderer/tr_common/cvars/dialect.h"
#include "renderer/tr_shader/parse/material_block.h"
#include "renderer/tr_shader/parse/stage_block.h"
#include "renderer/tr_shader/text_storage.h"

namespace {

// For a "portal" without a number on its line.
constexpr float DEFAULT_PORTAL_RANGE = 256;

// Several words may share a value. ParseSort looks here first and reads a word that is not listed
// as a number.
constexpr NamedValue<shaderSort_t> sortNames[] = {
    {"portal", SS_PORTAL},          {"subview", SS_PORTAL},
    {"sky", SS_ENVIRONMENT_FOG},    {"environment", SS_ENVIRONMENT_FOG},
    {"opaque", SS_OPAQUE},          {"decal", SS_DECAL},
    {"seeThrough", SS_SEE_THROUGH}, {"banner", SS_BANNER},
    {"underwater", SS_UNDERWATER},  {"far", SS_FAR},
    {"medium", SS_MEDIUM},          {"close", SS_CLOSE},
    {"additive", SS_BLEND1},        {"almostNearest", SS_ALMOST_NEAREST},
    {"nearest", SS_NEAREST},        {"postProcess", SS_POST_PROCESS},
};

constexpr NamedValue<cullType_t> cullNames[] = {
    {"none", CULL_TWO_SIDED},  {"twoSided", CULL_TWO_SIDED},  {"disable", CULL_TWO_SIDED},
    {"back", CULL_BACK_SIDED}, {"backside", CULL_BACK_SIDED}, {"backsided", CULL_BACK_SIDED},
};

// Off disables relief mapping and On changes nothing. Unsupported gives a warning, but the scale
// and the bias behind it are still read and stored.
enum class ReliefMode { Off, On, Unsupported };

constexpr NamedValue<ReliefMode> reliefModes[] = {
    {"none", ReliefMode::Off},   {"disable", ReliefMode::Off},        {"off", ReliefMode::Off},
    {"default", ReliefMode::On}, {"normal", ReliefMode::On},          {"relief", ReliefMode::On},
    {"-", ReliefMode::On},       {"linear", ReliefMode::Unsupported},
};

// The offset is base - value / range.
struct ReliefBias {
    std::string_view name;
    float base;
    float range;
};

// For example "bias 0.25" gives 0 - 0.25 / 1 = -0.25, "match 0.25" gives 1 - 0.25 = 0.75, and
// "match8 51" gives 1 - 51 / 255 = 0.8. The ranges let "match8" and "match16" take the value in
// steps of an 8-bit or 16-bit height.
constexpr ReliefBias reliefBiases[] = {{"bias", 0, 1}, {"match", 1, 1}, {"match8", 1, 255}, {"match16", 1, 65535}};

// Reads nothing, so it suits keywords without arguments. Whatever else stands on the line is read
// as the next keyword; a keyword with arguments needs IgnoreArgument or IgnoreLine.
void Ignore(MaterialBlock&) {}

void IgnoreArgument(MaterialBlock& block)
{
    block.reader.Argument();
}

void IgnoreLine(MaterialBlock& block)
{
    block.reader.SkipLine();
}

// The member is a template argument because the keyword table holds plain function pointers, which
// cannot carry data. Each flag thus gets a function of its own, and a repeated keyword changes
// nothing more.
template <bool shader_t::*Flag>
void SetFlag(MaterialBlock& block)
{
    block.material.*Flag = true;
}

template <int shader_t::*Dimension>
void ParseDimension(MaterialBlock& block)
{
    // A missing number leaves the dimension as it was, without a warning.
    if (const std::string_view value = block.reader.Argument(); !value.empty()) {
        block.material.*Dimension = Str::ToInt(value);
    }
}

// Goes further than "nopicmip", which sets only the flag: this also selects the linear filter.
void ParseNoMipMaps(MaterialBlock& block)
{
    block.material.filterType = FILTER_LINEAR;
    block.material.noPicMip = true;
}

void ParsePolygonOffset(MaterialBlock& block)
{
    block.material.polygonOffset = true;
    // The number is optional, so the result of Numbers is ignored. "polygonOffset" alone turns the
    // offset on and keeps the value that the material already has.
    block.reader.Numbers({&block.material.polygonOffsetValue});
}

// Stands for a polygon offset of 1 together with the decal sort. Keywords apply in the order of
// the text, so a later "sort" or "polygonOffset 2" still overrides its part.
void ParseDecalMacro(MaterialBlock& block)
{
    block.material.polygonOffset = true;
    block.material.polygonOffsetValue = 1;
    block.material.sort = SS_DECAL;
}

void ParseParallax(MaterialBlock& block)
{
    block.reader.Warn(
        "deprecated keyword '%s' in shader '%s', this was a workaround for a design flaw, there is no need for it",
        block.keyword);
    // The material is not touched. Skipping the line keeps any words behind the keyword from being
    // read as keywords themselves.
    block.reader.SkipLine();
}

// Two ways lead here: the "dp" prefix, for words that no other table knows, and ParseOffsetMapping
// while r_dpMaterial is off. The latter therefore gets the second message.
void RejectDialectKeyword(MaterialBlock& block)
{
    if (r_dpMaterial.Get()) {
        block.reader.Warn("unknown DuskPort shader parameter '%s' in '%s'", block.keyword);
    } else {
        WarnDialectDisabled(block);
    }
    block.reader.SkipLine();
}

// The word may be empty, when the parameter is missing altogether; the message then quotes nothing
// between its marks.
void RejectReliefWord(MaterialBlock& block, std::string_view word)
{
    block.reader.Warn("invalid parm for '%s' keyword in shader '%s'", word);
    block.reader.SkipLine();
}

std::optional<float> RequireReliefNumber(MaterialBlock& block)
{
    const std::optional<float> number = block.reader.Number();
    if (!number) {
        // Like the other messages of this keyword, it quotes the offending parameter.
        block.reader.Warn("missing parm for '%s' keyword in shader '%s'", "");
    }
    return number;
}

// The kind and its value are optional as a pair. Without a kind nothing happens and the offset
// stays as it was, but a kind without a number gives a warning.
void ParseReliefBias(MaterialBlock& block)
{
    const std::string_view kind = block.reader.Argument();
    if (kind.empty()) {
        return;
    }
    // The lookup comes before the number is read, because `kind` is a view that the next token
    // makes invalid. The row found here is part of a constant table and stays usable.
    const ReliefBias* bias = FindWord(reliefBiases, kind);
    if (!bias) {
        RejectReliefWord(block, kind);
    } else if (const std::optional<float> value = RequireReliefNumber(block)) {
        block.material.reliefDepthOffset = bias->base - *value / bias->range;
    }
}

// dpoffsetmapping mode scale [kind value]
void ParseOffsetMapping(MaterialBlock& block)
{
    // The setting is tested before any argument is read, so with it off no relief value of the
    // material changes.
    if (!r_dpMaterial.Get()) {
        RejectDialectKeyword(block);
        return;
    }

    const std::string_view word = block.reader.Argument();
    const auto* mode = FindWord(reliefModes, word);
    if (!mode) {
        RejectReliefWord(block, word);
        return;
    }
    // Only Off stores something, and no mode clears the flag again. Off does not end the line
    // either: the scale is expected behind every mode, and "dpoffsetmapping off" alone warns that
    // it is missing.
    if (mode->value == ReliefMode::Off) {
        block.material.noReliefMapping = true;
    } else if (mode->value == ReliefMode::Unsupported) {
        // Has to come before the scale is read, since `word` is valid only until the next token.
        block.reader.Warn("unsupported parm for '%s' keyword in shader '%s'", word);
    }

    // The bias is looked for only behind a scale. "dpoffsetmapping relief 2 match 0.25" stores a
    // scale of 2 and an offset of 0.75.
    if (const std::optional<float> scale = RequireReliefNumber(block)) {
        block.material.reliefDepthScale = *scale;
        ParseReliefBias(block);
    }
}

void ParseFogParms(MaterialBlock& block)
{
    // A malformed colour makes the whole material unusable, while a missing depth only gives a
    // warning. The fog sort is set last, when both were read, so a material without the depth
    // keeps its former sort.
    if (!ParseVector(block.reader, block.material.fogColor)) {
        block.failed = true;
    } else if (!block.reader.Numbers({&block.material.fogDepthForOpaque})) {
        block.reader.Warn("missing parm for 'fogParms' keyword in shader '%s'");
    } else {
        block.material.sort = SS_FOG;
        block.reader.SkipLine();
    }
}

void ParseMirror(MaterialBlock& block)
{
    block.material.sort = SS_PORTAL;
    block.material.isPortal = true;
}

void ParsePortal(MaterialBlock& block)
{
    // A portal is a mirror with a range, so a change to ParseMirror applies to both keywords.
    ParseMirror(block);
    // Writes a range in every case: "portal 512" gives 512 and "portal" alone 256, even if an
    // earlier keyword had set another one.
    block.material.portalRange = block.reader.Number().value_or(DEFAULT_PORTAL_RANGE);
}

// A missing or unknown word gives a warning and leaves the cull type as it was. The single words
// "twoSided" and "backSided" have rows of their own in the keyword table and do not pass through
// here.
void ParseCull(MaterialBlock& block)
{
    const std::string_view word = block.reader.Argument();
    if (word.empty()) {
        block.reader.Warn("missing cull parms in shader '%s'");
    } else if (const auto* cull = FindWord(cullNames, word)) {
        block.material.cullType = cull->value;
    } else {
        block.reader.Warn("invalid cull parm '%s' in shader '%s'", word);
    }
}

void ParseSort(MaterialBlock& block)
{
    const std::string_view word = block.reader.Argument();
    if (word.empty()) {
        block.reader.Warn("missing sort parameter in shader '%s'");
    } else if (const auto* sort = FindWord(sortNames, word)) {
        // The sort is a float, so that a number in a script may lie between two named values, as
        // 6.5 does between 6 and 7.
        block.material.sort = static_cast<float>(sort->value);
    } else {
        // "nan" reads as a number, but the sorted list has no place for it.
        const float number = Str::ToFloat(word);
        block.material.sort = std::isnan(number) ? SS_BAD : number;
    }
}

// The state bits and the cull type are template arguments, so that each implicit keyword fits the
// table of plain functions. Every call writes all three implicit fields, so the last such keyword
// of a material wins.
template <uint32_t StateBits, cullType_t Cull>
void ParseImplicit(MaterialBlock& block)
{
    // Read as a plain argument, so that punctuation inside an image path does not split it.
    // Without an image, IMPLICIT_OWN_NAME is stored instead, and a longer name is cut to
    // MATERIAL_NAME_SIZE - 1 characters.
    const std::string_view image = block.reader.PlainArgument();
    block.draft.implicitMap = image.empty() ? IMPLICIT_OWN_NAME : image.substr(0, MATERIAL_NAME_SIZE - 1);
    block.draft.implicitStateBits = StateBits;
    block.draft.implicitCullType = Cull;
}

void ParseWhen(MaterialBlock& block)
{
    const std::string_view token = block.reader.Argument();
    const int alternative = FindAltShaderToken(token);
    // Zero stands for an unknown token, so entry 0 of altShaders is never written here. The
    // warning quotes the token before another one is read, as the view would not outlive that.
    if (alternative == 0) {
        block.reader.Warn("unknown parameter '%s' for 'when' in '%s'", token);
        return;
    }
    const std::string_view name = block.reader.PlainArgument();
    if (name.empty()) {
        Log::Warn("missing shader name for 'when'");
        return;
    }
    // Replaces the whole entry, so a second "when" with the same token wins over the first.
    block.material.altShaders[alternative] = {.name = R_HunkString(name)};
}

// A parser is called with its keyword already read and takes its own arguments from the reader. It
// reports failure through the block, not by a result.
struct MaterialKeyword {
    std::string_view name;
    void (*parse)(MaterialBlock& block);
};

constexpr MaterialKeyword materialKeywords[] = {
    // For the editor and the map compiler, or obsolete.
    {"description", IgnoreLine},
    {"renderbump", IgnoreLine},
    {"guiSurf", IgnoreLine},
    {"tesssize", IgnoreLine},
    {"light", IgnoreArgument},
    {"forceSolid", Ignore},
    {"solid", Ignore},
    {"noFragment", Ignore},
    {"allowcompress", Ignore},
    {"nocompress", Ignore},
    {"implicitMapGL1", [](MaterialBlock& block) { block.reader.PlainArgument(); }},
    {"parallax", ParseParallax},

    {"surfaceParm", [](MaterialBlock& block) { ApplySurfaceParm(block.material, block.reader.Argument()); }},
    {"noShadows", SetFlag<&shader_t::noShadows>},
    {"translucent", SetFlag<&shader_t::translucent>},
    {"forceOpaque", SetFlag<&shader_t::forceOpaque>},
    {"entityMergable", SetFlag<&shader_t::entityMergable>},
    {"noFog", SetFlag<&shader_t::noFog>},
    {"fogParms", ParseFogParms},
    {"portal", ParsePortal},
    {"mirror", ParseMirror},
    {"sort", ParseSort},
    {"when", ParseWhen},

    {"deformVertexes", ParseDeform},
    {"deform", ParseDeform},
    {"cull", ParseCull},
    {"twoSided", [](MaterialBlock& block) { block.material.cullType = CULL_TWO_SIDED; }},
    {"backSided", [](MaterialBlock& block) { block.material.cullType = CULL_BACK_SIDED; }},
    {"polygonOffset", ParsePolygonOffset},
    {"DECAL_MACRO", ParseDecalMacro},
    {"DECAL_ALPHATEST_MACRO", ParseDecalMacro},
    {"dpoffsetmapping", ParseOffsetMapping},

    {"skyParms", ParseSkyParms},
    {"mv3map_sun", ParseSun},
    {"sunshader", ParseSunShader},

    {"nomipmap", ParseNoMipMaps},
    {"nomipmaps", ParseNoMipMaps},
    {"nopicmip", SetFlag<&shader_t::noPicMip>},
    {"imageMinDimension", ParseDimension<&shader_t::imageMinDimension>},
    {"imageMaxDimension", ParseDimension<&shader_t::imageMaxDimension>},
    {"implicitBlend", ParseImplicit<GLS_DEPTH_WRITE | GLS_SRC_SRC_ALPHA | GLS_DST_ONE_MINUS_SRC_ALPHA, CULL_TWO_SIDED>},
    {"implicitMask", ParseImplicit<GLS_DEPTH_WRITE | GLS_ALPHA_TEST_GE128, CULL_TWO_SIDED>},
};

// For the words that begin like this and mean nothing else.
constexpr MaterialKeyword keywordPrefixes[] = {
    {"mver", IgnoreLine},
    {"mv3map", IgnoreLine},
    {"implicit", ParseImplicit<GLS_DEPTH_WRITE, CULL_FRONT_SIDED>},
    {"dp", RejectDialectKeyword},
};

} // namespace

// Tries exact names before prefixes, which several words depend on: "mv3map_sun", "implicitMask"
// and "dpoffsetmapping" would otherwise be caught by "mv3map", "implicit" and "dp".
void ParseMaterialKeyword(MaterialBlock& block)
{
    if (const MaterialKeyword* keyword = FindWord(materialKeywords, block.keyword)) {
        keyword->parse(block);
        return;
    }
    // The first of these that knows the word ends the search, and the ones behind it are not
    // called. The last lets a surface parameter stand as a keyword by itself, without
    // "surfaceParm" in front.
    if (ParseClampType(block.keyword, block.material.wrapType) || ParseStandaloneStage(block) ||
        ApplySurfaceParm(block.material, block.keyword)) {
        return;
    }
    for (const MaterialKeyword& prefix : keywordPrefixes) {
        if (Str::IsIPrefix(prefix.name, block.keyword)) {
            prefix.parse(block);
            return;
        }
    }
    // An unknown word does not fail the material. Its line is skipped, so that its arguments do
    // not each give a warning of their own.
    block.reader.Warn("unknown general shader parameter '%s' in '%s'", block.keyword);
    block.reader.SkipLine();
}
