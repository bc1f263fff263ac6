// The stage keywords for the render state: whether the stage is drawn, blending, depth, alpha test and write masks.
#include "renderer/tr_common/cvars/dialect.h"
#include "renderer/tr_shader/parse/stage_block.h"

namespace {

using NamedBits = NamedValue<uint32_t>;

constexpr NamedBits blendShorthands[] = {
    {"add", GLS_SRC_ONE | GLS_DST_ONE},
    {"filter", GLS_SRC_DST_COLOR | GLS_DST_ZERO},
    {"modulate", GLS_SRC_DST_COLOR | GLS_DST_ZERO},
    {"blend", GLS_SRC_SRC_ALPHA | GLS_DST_ONE_MINUS_SRC_ALPHA},
    {"none", GLS_SRC_ZERO | GLS_DST_ONE},
};

// Source and destination factors lie in separate bit fields, so the same GL name needs a different
// value in each table. GL_SRC_COLOR is missing here and GL_DST_COLOR in the other table, so each
// is reported as unknown in the wrong position.
constexpr NamedBits sourceFactors[] = {
    {"GL_ZERO", GLS_SRC_ZERO},
    {"GL_ONE", GLS_SRC_ONE},
    {"GL_DST_COLOR", GLS_SRC_DST_COLOR},
    {"GL_ONE_MINUS_DST_COLOR", GLS_SRC_ONE_MINUS_DST_COLOR},
    {"GL_SRC_ALPHA", GLS_SRC_SRC_ALPHA},
    {"GL_ONE_MINUS_SRC_ALPHA", GLS_SRC_ONE_MINUS_SRC_ALPHA},
    {"GL_DST_ALPHA", GLS_SRC_DST_ALPHA},
    {"GL_ONE_MINUS_DST_ALPHA", GLS_SRC_ONE_MINUS_DST_ALPHA},
    {"GL_SRC_ALPHA_SATURATE", GLS_SRC_ALPHA_SATURATE},
};

// Must contain GL_ONE, as must the source table, because BlendFactor falls back on it without a
// check.
constexpr NamedBits destinationFactors[] = {
    {"GL_ZERO", GLS_DST_ZERO},           {"GL_ONE", GLS_DST_ONE},
    {"GL_SRC_COLOR", GLS_DST_SRC_COLOR}, {"GL_ONE_MINUS_SRC_COLOR", GLS_DST_ONE_MINUS_SRC_COLOR},
    {"GL_SRC_ALPHA", GLS_DST_SRC_ALPHA}, {"GL_ONE_MINUS_SRC_ALPHA", GLS_DST_ONE_MINUS_SRC_ALPHA},
    {"GL_DST_ALPHA", GLS_DST_DST_ALPHA}, {"GL_ONE_MINUS_DST_ALPHA", GLS_DST_ONE_MINUS_DST_ALPHA},
};

// Values of a single field under GLS_ALPHA_TEST_MASK, so a stage has one of these tests at a time.
constexpr NamedBits alphaTests[] = {
    {"GT0", GLS_ALPHA_TEST_GT0},     {"LT128", GLS_ALPHA_TEST_LT128}, {"GE128", GLS_ALPHA_TEST_GE128},
    {"LTENT", GLS_ALPHA_TEST_LTENT}, {"GTENT", GLS_ALPHA_TEST_GTENT},
};

constexpr NamedBits depthFunctions[] = {
    {"lequal", GLS_DEPTH_FUNC_LEQUAL},
    {"equal", GLS_DEPTH_FUNC_EQUAL},
};

// Keywords that do nothing but set these bits.
constexpr NamedBits stateFlags[] = {
    {"maskRed", GLS_NO_RED},
    {"maskGreen", GLS_NO_GREEN},
    {"maskBlue", GLS_NO_BLUE},
    {"maskAlpha", GLS_NO_ALPHA},
    {"maskColor", GLS_NO_RED | GLS_NO_GREEN | GLS_NO_BLUE},
    {"maskColorAlpha", GLS_NO_COLOR},
    {"wireFrame", GLS_LINE_MODE},
};

// A template over the table size, so that both factor tables can be passed as arrays and searched
// by FindWord.
template <size_t Count>
uint32_t BlendFactor(const MaterialReader& reader, const NamedBits (&factors)[Count], std::string_view name)
{
    if (const NamedBits* factor = FindWord(factors, name)) {
        return factor->value;
    }
    reader.Warn("unknown blend mode '%s' in shader '%s', substituting GL_ONE", name);
    // The replacement comes from the table that was passed in, which gives GL_ONE for the right
    // field: GLS_SRC_ONE or GLS_DST_ONE.
    return FindWord(factors, "GL_ONE")->value;
}

void ParseBlendFactors(StageBlock& block, std::string_view source)
{
    // The source is resolved before the next argument is read, since its text may lie in the token
    // buffer that reading overwrites.
    block.SetStateField(GLS_SRC_MASK, BlendFactor(block.reader, sourceFactors, source));

    std::string_view destination = block.reader.Argument();
    // A comma standing alone between the factors is skipped, so "GL_ONE , GL_ZERO" reads like
    // "GL_ONE GL_ZERO".
    if (destination == ",") {
        destination = block.reader.Argument();
    }
    // The source factor has been stored by now; the destination field keeps its earlier bits.
    if (destination.empty()) {
        block.reader.Warn("missing parm for blend in shader '%s'");
        return;
    }
    block.SetStateField(GLS_DST_MASK, BlendFactor(block.reader, destinationFactors, destination));
}

bool IsSeeThrough(const StageBlock& block)
{
    const uint32_t blend = block.stateBits & GLS_BLEND_MASK;
    // One times the stage plus zero times the frame is a plain overwrite, so that pair does not
    // count as blending, although both of its fields are set.
    const bool blends = (blend & GLS_SRC_MASK) && (blend & GLS_DST_MASK) && blend != (GLS_SRC_ONE | GLS_DST_ZERO);
    const shaderStage_t& stage = block.stage;
    // Judged by the type the stage has at this moment. Other stage types keep their depth write
    // unless they belong to a collapsed stage.
    return blends && (stage.type == stageType_t::ColorMap || stage.type == stageType_t::DiffuseMap ||
                      stage.collapseType != collapseType_t::None);
}

void ParseBlendFunc(StageBlock& block)
{
    const std::string_view word = block.reader.Argument();
    if (word.empty()) {
        block.reader.Warn("missing parm for blend in shader '%s'");
        return;
    }

    // Three readings are tried in turn: a shorthand for both factors, then a stage type, and last
    // the first of two separate factors. A word unknown to all three ends in BlendFactor, which
    // warns and uses GL_ONE.
    if (const NamedBits* shorthand = FindWord(blendShorthands, word)) {
        block.SetStateField(GLS_BLEND_MASK, shorthand->value);
    } else if (!ParseBlendStageType(block, word)) {
        ParseBlendFactors(block, word);
    }

    // A see-through surface that wrote depth would hide what is drawn behind it later. A
    // "depthwrite" before the blend line is respected through the flag, and one after it sets the
    // bit again, so the order of the two lines does not matter.
    if (!block.depthWriteExplicit && IsSeeThrough(block)) {
        block.stateBits &= ~GLS_DEPTH_WRITE;
    }
}

uint32_t NameToAlphaTest(const MaterialReader& reader, std::string_view name)
{
    const NamedBits* test = FindWord(alphaTests, name);
    if (!test) {
        reader.Warn("invalid alphaFunc name '%s' in shader '%s'", name);
        // No bits: the caller then clears the alpha test field, so an unknown name turns off an
        // earlier test too.
        return 0;
    }
    // The two tests differ for faint texels: an alpha of 10 out of 255 passes GT0 but fails GE128.
    if (test->value == GLS_ALPHA_TEST_GT0 && r_dpBlend.Get()) {
        reader.Warn("alphaFunc 'GT0' will be replaced by 'GE128' in shader '%s' because r_dpBlend compatibility layer "
                    "is enabled");
        return GLS_ALPHA_TEST_GE128;
    }
    // Reached only while r_dpBlend is off. It just warns; GT0 is returned below unchanged.
    if (test->value == GLS_ALPHA_TEST_GT0 && r_dpMaterial.Get()) {
        reader.Warn("alphaFunc 'GT0' will not be replaced by 'GE128' in shader '%s' because r_dpBlend compatibility "
                    "layer is disabled");
    }
    return test->value;
}

void ParseAlphaFunc(StageBlock& block)
{
    const std::string_view name = block.reader.Argument();
    if (name.empty()) {
        // A missing name fails the block, whereas an unknown one only warns in NameToAlphaTest.
        block.Fail("missing parameter for 'alphaFunc' keyword in shader '%s'");
        return;
    }
    block.SetStateField(GLS_ALPHA_TEST_MASK, NameToAlphaTest(block.reader, name));
}

void ParseAlphaTest(StageBlock& block)
{
    block.reader.Expression(block.stage.alphaTestExp);
    // Replaces the test of an earlier "alphaFunc". A later "alphaFunc" in turn replaces these bits
    // but leaves the expression in place.
    block.SetStateField(GLS_ALPHA_TEST_MASK, GLS_ALPHA_TEST_GE128);
}

void ParseDepthFunc(StageBlock& block)
{
    const std::string_view name = block.reader.Argument();
    if (name.empty()) {
        block.Fail("missing parameter for 'depthfunc' keyword in shader '%s'");
    } else if (const NamedBits* function = FindWord(depthFunctions, name)) {
        block.SetStateField(GLS_DEPTH_FUNC_MASK, function->value);
    } else {
        // The depth function set before stays in force.
        block.reader.Warn("unknown depthfunc '%s' in shader '%s'", name);
    }
}

void ParseFog(StageBlock& block)
{
    const std::string_view word = block.reader.Argument();
    if (word.empty()) {
        block.reader.Warn("missing parm for fog in shader '%s'");
        return;
    }
    // Any word other than "on" turns fog off for the stage, so "fog off" and "fog 0" do the same.
    block.stage.noFog = !Str::IsIEqual(word, "on");
}

void ParseDepthFade(StageBlock& block)
{
    shaderStage_t& stage = block.stage;
    if (!block.reader.Numbers({&stage.depthFadeValue})) {
        block.Fail("missing parameter for 'depthFade' keyword in shader '%s'");
        return;
    }
    stage.hasDepthFade = true;
    // Written as a negation so that a NaN is caught as well, which a test for <= 0 would let
    // through. The fade stays on, with a value of 1.
    if (!(stage.depthFadeValue > 0)) {
        block.reader.Warn("depthFade parameter <= 0 in '%s'");
        stage.depthFadeValue = 1;
    }
}

void SetDepthWrite(StageBlock& block, bool write)
{
    block.SetStateField(GLS_DEPTH_WRITE, write ? GLS_DEPTH_WRITE : 0);
    // True only for "depthwrite". After "maskDepth" the bit is already clear, so a blend line that
    // clears it again does no harm.
    block.depthWriteExplicit = write;
}

// "blend" and "blendfunc" are the same keyword. "ignoreAlphaTest" resets the depth function to
// lequal and leaves the alpha test bits alone.
constexpr StageKeyword stateKeywords[] = {
    {"if", [](StageBlock& block) { block.reader.Expression(block.stage.ifExp); }},
    {"blendfunc", ParseBlendFunc},
    {"blend", ParseBlendFunc},
    {"alphaFunc", ParseAlphaFunc},
    {"alphaTest", ParseAlphaTest},
    {"depthfunc", ParseDepthFunc},
    {"ignoreAlphaTest", [](StageBlock& block) { block.SetStateField(GLS_DEPTH_FUNC_MASK, GLS_DEPTH_FUNC_LEQUAL); }},
    {"depthwrite", [](StageBlock& block) { SetDepthWrite(block, true); }},
    {"maskDepth", [](StageBlock& block) { SetDepthWrite(block, false); }},
    {"depthFade", ParseDepthFade},
    {"fog", ParseFog},
};

} // namespace

bool ParseStateKeyword(StageBlock& block)
{
    if (const NamedBits* flag = FindWord(stateFlags, block.keyword)) {
        // Flags only add up: "maskRed" followed by "maskGreen" masks both channels, and none of
        // the keywords here unmasks one.
        block.stateBits |= flag->value;
        return true;
    }
    return RunStageKeyword(stateKeywords, block);
}
