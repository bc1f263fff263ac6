// Reads the definition of a material: its braces and its stages, in blocks or standing alone.
#include "renderer/tr_shader/parse/material_block.h"

#include "renderer/tr_common/cvars/dialect.h"
#include "renderer/tr_shader/parse/stage_block.h"
#include "renderer/tr_shader/parse/stage_maps.h"
#include "renderer/tr_shader/surface_flags.h"

namespace {

// One slot stays free for the stage that a light material may be given.
constexpr int MAX_STAGE_BLOCKS = MAX_SHADER_STAGES - 1;

// The first conversion takes the keyword, the second the material's name, which
// MaterialReader::Warn appends. BUMP_MAP_WARNING has to keep the same two, as both are passed
// through the same call.
constexpr std::string_view STANDALONE_WARNING =
    "deprecated Orlan4 standalone stage '%s' in shader '%s', better move this line and pack related textures within "
    "one single curly bracket stage pair";
constexpr std::string_view BUMP_MAP_WARNING =
    "deprecated Orlan4 standalone stage '%s' in shader '%s', better use 'normalMap' keyword and move this line and "
    "pack related textures within one single curly bracket stage pair";

// One row describes a map keyword that makes a whole stage by itself. An empty warning means that
// the keyword is accepted silently, and needsDialect ties it to r_dpMaterial.
struct StandaloneStage {
    std::string_view name;
    stageType_t type;
    uint32_t stateBits;
    std::string_view warning = {};
    bool needsDialect = false;
};

constexpr StandaloneStage standaloneStages[] = {
    {"diffuseMap", stageType_t::DiffuseMap, GLS_DEPTH_WRITE, STANDALONE_WARNING},
    {"normalMap", stageType_t::NormalMap, GLS_DEPTH_WRITE, STANDALONE_WARNING},
    {"bumpMap", stageType_t::NormalMap, GLS_DEPTH_WRITE, BUMP_MAP_WARNING},
    {"specularMap", stageType_t::SpecularMap, GLS_DEPTH_WRITE, STANDALONE_WARNING},
    {"physicalMap", stageType_t::PhysicalMap, GLS_DEPTH_WRITE, STANDALONE_WARNING},
    {"glowMap", stageType_t::GlowMap, GLS_SRC_ONE | GLS_DST_ONE, STANDALONE_WARNING},
    {"reflectionMap", stageType_t::ReflectionMap, GLS_DEPTH_WRITE, STANDALONE_WARNING},
    {"reflectionMapBlended", stageType_t::ReflectionMap, GLS_SRC_DST_COLOR | GLS_DST_ONE, STANDALONE_WARNING},
    {"dpreflectcube", stageType_t::ReflectionMap, GLS_SRC_DST_COLOR | GLS_DST_ONE, {}, true},
    {"lightFalloffImage", stageType_t::AttenuationMapZ, GLS_DEPTH_WRITE},
};

// The next stage slot, now counted; null, and the material has failed, when `limit` stages exist already.
shaderStage_t* AddStage(MaterialBlock& block, int limit)
{
    // The count is tested before it grows, so a refused stage leaves numStages as it was. Callers
    // only have to test for null; the failure is already recorded in the block.
    if (block.material.numStages >= limit) {
        block.reader.Warn("too many stages in shader %s");
        block.failed = true;
        return nullptr;
    }
    return &block.draft.stages[block.material.numStages++];
}

void ParseStageBlock(MaterialBlock& block)
{
    // When AddStage gives null it has set `failed`, and this assignment is skipped, so the failure
    // is kept. A stage that ParseStage rejects stays counted, but the material fails with it.
    if (shaderStage_t* stage = AddStage(block, MAX_STAGE_BLOCKS)) {
        block.failed = !ParseStage(block.reader, block.material, *stage);
    }
}

// Decides whether a correctly closed definition is of use. A material without stages still counts
// when it is a sky, a fog, forced opaque or has an implicit map; one with only "cull none" inside
// does not.
bool DescribesAnything(const MaterialDraft& draft)
{
    const shader_t& material = draft.shader;
    return material.numStages > 0 || material.isSky || material.forceOpaque || (material.contentFlags & CONTENTS_FOG) ||
           !draft.implicitMap.empty();
}

} // namespace

// True means that the keyword belongs here, not that it succeeded. A disabled "dpreflectcube" also
// gives true, which keeps ParseMaterialKeyword from trying it again as a word that begins with
// "dp".
bool ParseStandaloneStage(MaterialBlock& block)
{
    const StandaloneStage* row = FindWord(standaloneStages, block.keyword);
    if (!row) {
        return false;
    }
    if (row->needsDialect && !r_dpMaterial.Get()) {
        WarnDialectDisabled(block);
        return true;
    }
    if (!row->warning.empty()) {
        block.reader.Warn(row->warning, block.keyword);
    }
    // Without a free slot the block is marked as failed, and ParseShader ends its loop after this
    // keyword.
    if (shaderStage_t* stage = AddStage(block, MAX_SHADER_STAGES)) {
        // The state bits come from the row, so two keywords of the same stage type can blend
        // differently, as "reflectionMap" and "reflectionMapBlended" do.
        stage->stateBits = row->stateBits;
        ParseTypedMap(block.reader, block.material, *stage, row->type, BUNDLE_COLOR);
    }
    return true;
}

void WarnDialectDisabled(const MaterialBlock& block)
{
    block.reader.Warn("disabled DuskPort shader parameter '%s' in '%s'", block.keyword);
}

bool ParseShader(MaterialDraft& draft, const char* text)
{
    // The reader keeps only a view of the name for its warnings, so the draft's name must stay in
    // place while the definition is read.
    MaterialReader reader(text, draft.shader.name);
    if (reader.Keyword() != "{") {
        reader.Warn("no preceding '}' in shader %s");
        return false;
    }

    // `material` is the draft's own shader, so what a keyword writes through either reference ends
    // up in the draft.
    MaterialBlock block{reader, draft, draft.shader};
    // Keyword parsers return nothing; they stop the reading by setting `failed`. Mistakes that
    // only warn leave it false, and the next keyword is read.
    while (!block.failed) {
        block.keyword = reader.Keyword();
        // An empty keyword means that the text ended before the closing brace. The material is
        // then refused, even if all its stages were read without a mistake.
        if (block.keyword.empty()) {
            reader.Warn("no concluding '}' in shader %s");
            return false;
        }
        // Braces of stages do not get here, as ParseStageBlock handles a stage from its opening
        // brace on. This one closes the material, and nothing behind it is read.
        if (block.keyword == "}") {
            return DescribesAnything(draft);
        }
        if (block.keyword == "{") {
            ParseStageBlock(block);
        } else {
            ParseMaterialKeyword(block);
        }
    }
    return false;
}
