// The stage keywords that generate and modify texture coordinates.
#include "core/error.h"
#include "renderer/tr_shader/parse/stage_block.h"

namespace {

// Chooses the source of a stage's texture coordinates and collects the modifiers applied to them.
// tcGen sets flags or the stage type, while tcMod and the expression keywords each append an entry
// to the colour bundle, in the order of the text. Every appended entry comes from AddTexMod, which
// guards the fixed size of the list. Wrong tcGen words bring a warning, but a wrong tcMod sets
// failed and so ends ParseStage.
void SetCoordinateSource(shaderStage_t& stage, bool environment, bool lightmap)
{
    stage.tcGenEnvironment = environment;
    stage.tcGenLightmap = lightmap;
}

// "environment" and "lightmap" exclude each other, so the later one wins. "texture" and "base"
// change nothing, and "reflect" and "skybox" set the stage type instead of a flag.
constexpr StageKeyword coordinateGenerators[] = {
    {"environment", [](StageBlock& block) { SetCoordinateSource(block.stage, true, false); }},
    {"lightmap", [](StageBlock& block) { SetCoordinateSource(block.stage, false, true); }},
    {"texture", [](StageBlock&) {}},
    {"base", [](StageBlock&) {}},
    {"reflect", [](StageBlock& block) { block.stage.type = stageType_t::ReflectionMap; }},
    {"skybox", [](StageBlock& block) { block.stage.type = stageType_t::SkyboxMap; }},
};

void ParseTcGen(StageBlock& block)
{
    const std::string_view word = block.reader.Argument();
    if (word.empty()) {
        block.reader.Warn("missing texGen parm in shader '%s'");
    } else if (const StageKeyword* generator = FindWord(coordinateGenerators, word)) {
        generator->parse(block);
    } else {
        block.reader.Warn("unknown tcGen keyword '%s' not supported in shader '%s'", word);
        block.reader.SkipLine();
    }
}

// Hands out the next entry and counts it at once, before its arguments are read. A full list ends
// in Sys::Drop, not in a warning.
texModEntry_t& AddTexMod(StageBlock& block)
{
    textureBundle_t& bundle = block.stage.bundle[BUNDLE_COLOR];
    if (bundle.numTexMods == MAX_TEXTURE_MODIFIERS) {
        Sys::Drop("ERROR: too many tcMod stages in shader '%s'", block.material.name);
    }
    return bundle.texMods[bundle.numTexMods++];
}

void RequireNumbers(StageBlock& block, std::initializer_list<float*> targets, std::string_view missingWarning)
{
    // Does nothing once the block has failed, so a handler can call this several times in a row
    // and still give one warning.
    if (!block.failed && !block.reader.Numbers(targets)) {
        block.Fail(missingWarning);
    }
}

void ParseTurbulence(StageBlock& block, texModEntry_t& mod)
{
    waveForm_t& wave = mod.wave;
    // The base is read on its own because its absence has a warning of its own. The line holds
    // base, amplitude, phase and frequency, in that order.
    RequireNumbers(block, {&wave.base}, "missing tcMod turb parms in shader '%s'");
    RequireNumbers(block, {&wave.amplitude, &wave.phase, &wave.frequency}, "missing tcMod turb in shader '%s'");
}

void ParseScale(StageBlock& block, texModEntry_t& mod)
{
    RequireNumbers(block, {&mod.scale.x, &mod.scale.y}, "missing scale parms in shader '%s'");
}

void ParseScroll(StageBlock& block, texModEntry_t& mod)
{
    RequireNumbers(block, {&mod.scroll.x, &mod.scroll.y}, "missing scale scroll parms in shader '%s'");
}

void ParseStretch(StageBlock& block, texModEntry_t& mod)
{
    waveForm_t& wave = mod.wave;
    // A missing function name is not reported here, since the numbers after it are then missing
    // too and RequireNumbers fails the block. "sin 1 0.5 0 2" gives base 1, amplitude 0.5, phase 0
    // and frequency 2.
    if (const std::string_view function = block.reader.Argument(); !function.empty()) {
        wave.func = NameToGenFunc(block.reader, function);
    }
    RequireNumbers(block, {&wave.base, &wave.amplitude, &wave.phase, &wave.frequency},
                   "missing stretch parms in shader '%s'");
}

void ParseTransform(StageBlock& block, texModEntry_t& mod)
{
    glm::mat4& columns = mod.matrix;
    // Starts from the identity because the six numbers fill just the 2x2 part and the translation
    // in column 3. With 2 0 0 1 0.5 0, s becomes 2s + 0.5 and t stays as it is.
    columns = glm::mat4(1);
    RequireNumbers(block, {&columns[0].x, &columns[0].y, &columns[1].x, &columns[1].y, &columns[3].x, &columns[3].y},
                   "missing transform parms in shader '%s'");
}

void ParseRotate(StageBlock& block, texModEntry_t& mod)
{
    RequireNumbers(block, {&mod.rotateSpeed}, "missing tcMod rotate parms in shader '%s'");
}

// Unlike a StageKeyword, a row carries the type as well, and its parser gets the entry to fill, so
// ParseTexMod can do the common work.
struct TexModKind {
    std::string_view name;
    texMod_t type;
    void (*parse)(StageBlock& block, texModEntry_t& mod);
};

constexpr TexModKind texModKinds[] = {
    {"turb", texMod_t::Turbulent, ParseTurbulence},
    {"scale", texMod_t::Scale, ParseScale},
    {"scroll", texMod_t::Scroll, ParseScroll},
    {"stretch", texMod_t::Stretch, ParseStretch},
    {"transform", texMod_t::Transform, ParseTransform},
    {"rotate", texMod_t::Rotate, ParseRotate},
    {"entityTranslate", texMod_t::EntityTranslate, [](StageBlock&, texModEntry_t&) {}},
};

void ParseTexMod(StageBlock& block)
{
    texModEntry_t& mod = AddTexMod(block);
    const std::string_view word = block.reader.Argument();
    const TexModKind* kind = FindWord(texModKinds, word);
    if (!kind) {
        block.Fail("unknown tcMod '%s' in shader '%s'", word);
        return;
    }
    kind->parse(block, mod);
    // The type is set last, so an entry whose arguments were incomplete never receives it.
    if (!block.failed) {
        mod.type = kind->type;
    }
}

// Reads the expression for s first and then the one for t. The type comes from the table row, so
// one function serves all keywords with two expressions.
template <texMod_t Type>
void ParseExpressionPair(StageBlock& block)
{
    texModEntry_t& mod = AddTexMod(block);
    mod.type = Type;
    block.reader.Expression(mod.sExp);
    block.reader.Expression(mod.tExp);
}

void ParseRotateExpression(StageBlock& block)
{
    texModEntry_t& mod = AddTexMod(block);
    mod.type = texMod_t::RotateExpression;
    block.reader.Expression(mod.rExp);
}

// "scroll", "scale" and "rotate" take expressions here, but plain numbers when they follow
// "tcMod". "translate" is another name for "scroll".
constexpr StageKeyword coordinateKeywords[] = {
    {"tcGen", ParseTcGen},
    {"texGen", ParseTcGen},
    {"tcMod", ParseTexMod},
    {"scroll", ParseExpressionPair<texMod_t::ScrollExpression>},
    {"translate", ParseExpressionPair<texMod_t::ScrollExpression>},
    {"scale", ParseExpressionPair<texMod_t::ScaleExpression>},
    {"centerScale", ParseExpressionPair<texMod_t::CenterScaleExpression>},
    {"shear", ParseExpressionPair<texMod_t::ShearExpression>},
    {"rotate", ParseRotateExpression},
};

} // namespace

bool ParseCoordinateKeyword(StageBlock& block)
{
    return RunStageKeyword(coordinateKeywords, block);
}
