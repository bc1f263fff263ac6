// Reads one stage block of a material definition and settles what its keywords leave open.
#include "renderer/tr_shader/parse/stage_block.h"

#include <algorithm>

#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_shader/parse/stage_maps.h"

namespace {

// Reads a stage block keyword by keyword and turns the collected state into a finished stage.
// ParseStage offers each keyword to the keyword groups in turn until one takes it, and stops at
// the closing brace, at the end of the text or once a keyword has set failed. The brace leads to
// CloseStage, which settles what depends on the whole block: blending, the default colour source,
// depth fade and the pending colour map.
constexpr NamedValue<wrapKind_t> wrapKinds[] = {
    {"clamp", WRAP_CLAMP},         {"edgeClamp", WRAP_EDGECLAMP},
    {"zeroClamp", WRAP_ZEROCLAMP}, {"alphaZeroClamp", WRAP_ALPHAZEROCLAMP},
    {"noClamp", WRAP_REPEAT},
};

constexpr std::array keywordGroups = {
    ParseImageKeyword, ParseStateKeyword, ParseColorKeyword, ParseCoordinateKeyword, ParseLightingKeyword,
};

void ParseKeyword(StageBlock& block)
{
    if (!std::ranges::any_of(keywordGroups, [&](auto parse) { return parse(block); })) {
        block.reader.Warn("unknown shader stage parameter '%s' in shader '%s'", block.keyword);
        // The arguments of an unknown keyword go with it, or they would be read as keywords
        // themselves.
        block.reader.SkipLine();
    }
}

colorGen_t DefaultColorGen(uint32_t sourceFactor)
{
    const bool addsLight = sourceFactor == 0 || sourceFactor == GLS_SRC_ONE || sourceFactor == GLS_SRC_SRC_ALPHA;
    return addsLight ? colorGen_t::IdentityLighting : colorGen_t::Identity;
}

uint32_t SettleBlending(uint32_t stateBits)
{
    // One and zero simply overwrite the target, which is the same as no blending, so the stage
    // becomes opaque and writes depth.
    if ((stateBits & GLS_BLEND_MASK) == (GLS_SRC_ONE | GLS_DST_ZERO)) {
        return (stateBits & ~GLS_BLEND_MASK) | GLS_DEPTH_WRITE;
    }
    // GL_State would refuse a lone factor at every draw.
    const bool hasBothFactors = (stateBits & GLS_SRC_MASK) && (stateBits & GLS_DST_MASK);
    return hasBothFactors ? stateBits : stateBits & ~GLS_BLEND_MASK;
}

bool CloseStage(StageBlock& block)
{
    shaderStage_t& stage = block.stage;
    stage.stateBits = SettleBlending(block.stateBits);
    if (stage.rgbGen == colorGen_t::Unset) {
        // Takes the source factor as written, not as settled. A lone factor that SettleBlending
        // drops still decides here.
        stage.rgbGen = DefaultColorGen(block.stateBits & GLS_SRC_MASK);
    }
    if (stage.stateBits & GLS_ALPHA_TEST_MASK) {
        block.material.alphaTested = true;
    }
    // Tests the settled bits, because SettleBlending may have turned depth writing on.
    if (stage.hasDepthFade && (stage.stateBits & GLS_DEPTH_WRITE)) {
        block.reader.Warn("depth fade conflicts with depth mask in shader '%s'\n");
        stage.hasDepthFade = false;
    }

    // A lightmap stage has no use under vertex lighting. It closes successfully without loading
    // its pending map.
    stage.active = !(r_vertexLighting->integer && stage.tcGenLightmap);
    if (!stage.active || block.pendingColorMap.empty()) {
        return true;
    }
    return LoadMap(block.material, stage, block.pendingColorMap, BUNDLE_COLOR);
}

} // namespace

bool ParseStage(MaterialReader& reader, shader_t& material, shaderStage_t& stage)
{
    StageBlock block{reader, material, stage};
    while (!block.failed) {
        block.keyword = reader.Keyword();
        if (block.keyword.empty()) {
            Log::Warn("no matching '}' found");
            return false;
        }
        if (block.keyword == "}") {
            return CloseStage(block);
        }
        ParseKeyword(block);
    }
    return false;
}

bool ParseClampType(std::string_view token, wrapType_t& wrap)
{
    const bool onlyS = Str::IsIPrefix("s", token);
    const bool onlyT = Str::IsIPrefix("t", token);
    // No kind starts with 's' or 't', so cutting that letter is unambiguous: "sclamp" becomes
    // "clamp" and sets wrap.s alone, while "clamp" sets both.
    const auto* kind = FindWord(wrapKinds, token.substr(onlyS || onlyT ? 1 : 0));
    if (!kind) {
        return false;
    }
    if (!onlyT) {
        wrap.s = kind->value;
    }
    if (!onlyS) {
        wrap.t = kind->value;
    }
    return true;
}
