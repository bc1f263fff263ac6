// The material keyword "deformVertexes".
#include "renderer/tr_shader/parse/material_block.h"

namespace {

// Reads one deformVertexes command and either sets the material's sprite mode or fills the next
// entry of its deforms. ParseDeform sorts out the cases, and ParseStep finds the kind in a table
// and calls its reader function. The entry is taken before its values are read, so a faulty
// command still counts towards MAX_SHADER_DEFORMS.
constexpr float SPREAD_FOR_ZERO_DIVISOR = 100;

constexpr NamedValue<autoSpriteMode_t> spriteKinds[] = {
    {"autosprite", autoSpriteMode_t::Sprite},
    {"sprite", autoSpriteMode_t::Sprite},
    {"autosprite2", autoSpriteMode_t::Beam},
};

// Scripts give a divisor and the step stores its reciprocal: 4 becomes 0.25. Zero has none, so it
// causes a warning and the fixed spread is used. Only a missing divisor fails the step; the
// outcome of ParseWaveForm is not looked at.
bool ParseWave(MaterialReader& reader, deformStage_t& step)
{
    const std::optional<float> divisor = reader.Number();
    if (!divisor) {
        return false;
    }
    if (*divisor == 0) {
        reader.Warn("illegal div value of 0 in deformVertexes command for shader '%s'");
    }
    step.deformationSpread = *divisor == 0 ? SPREAD_FOR_ZERO_DIVISOR : 1 / *divisor;
    ParseWaveForm(reader, step.deformationWave);
    return true;
}

// Borrows two fields of the wave form; the step has no others for these values.
bool ParseNormal(MaterialReader& reader, deformStage_t& step)
{
    return reader.Numbers({&step.deformationWave.amplitude, &step.deformationWave.frequency});
}

bool ParseBulge(MaterialReader& reader, deformStage_t& step)
{
    return reader.Numbers({&step.bulgeWidth, &step.bulgeHeight, &step.bulgeSpeed});
}

// Serves "rotgrow" directly and "move" as its first part, before the wave form.
bool ParseMoveVector(MaterialReader& reader, deformStage_t& step)
{
    return reader.Numbers({&step.moveVector.x, &step.moveVector.y, &step.moveVector.z});
}

bool ParseMove(MaterialReader& reader, deformStage_t& step)
{
    if (!ParseMoveVector(reader, step)) {
        return false;
    }
    ParseWaveForm(reader, step.deformationWave);
    return true;
}

bool ParseFlare(MaterialReader& reader, deformStage_t& step)
{
    return reader.Numbers({&step.flareSize});
}

struct DeformKind {
    std::string_view name;
    deform_t deformation;
    bool (*parse)(MaterialReader& reader, deformStage_t& step); // false when a value is missing
    std::string_view missingWarning = "missing deformVertexes parm in shader '%s'";
};

// "flare" has its size read but is entered as None, so the step takes up a place without deforming
// anything.
constexpr DeformKind deformKinds[] = {
    {"wave", deform_t::Wave, ParseWave},
    {"normal", deform_t::Normal, ParseNormal},
    {"bulge", deform_t::Bulge, ParseBulge, "missing deformVertexes bulge parm in shader '%s'"},
    {"move", deform_t::Move, ParseMove},
    {"rotgrow", deform_t::RotGrow, ParseMoveVector},
    {"flare", deform_t::None, ParseFlare, "missing deformVertexes flare parm in shader '%s'"},
};

// A step that cannot be read keeps its place and deforms nothing.
void ParseStep(MaterialReader& reader, std::string_view name, deformStage_t& step)
{
    const DeformKind* kind = FindWord(deformKinds, name);
    if (!kind) {
        reader.Warn("unknown deformVertexes subtype '%s' found in shader '%s'", name);
    } else if (kind->parse(reader, step)) {
        // Set only once all values have been read, so a step that fails is never left with a kind
        // and half its numbers.
        step.deformation = kind->deformation;
    } else {
        reader.Warn(kind->missingWarning);
    }
}

} // namespace

void ParseDeform(MaterialBlock& block)
{
    shader_t& material = block.material;
    const std::string_view name = block.reader.Argument();
    if (name.empty()) {
        block.reader.Warn("missing deform parm in shader '%s'");
    } else if (material.numDeforms == MAX_SHADER_DEFORMS) {
        block.reader.Warn("MAX_SHADER_DEFORMS in '%s'");
    } else if (const auto* sprite = FindWord(spriteKinds, name)) {
        // Sprites take no entry in the deforms, and a later sprite command replaces an earlier
        // one.
        material.autoSpriteMode = sprite->value;
    } else {
        // The check for a full list above keeps this index within the array.
        ParseStep(block.reader, name, material.deforms[material.numDeforms++]);
    }
}
