// Turns a draft into a stored material: its sort, the features of its stages, its depth companion and alternatives.
#include <algorithm>

#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "renderer/gl_shader/base.h"
#include "renderer/gl_shader/manager.h"
#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/draft.h"
#include "renderer/tr_shader/parse/stage_maps.h"

namespace {

// Completes a draft in a fixed order, stores a copy, and then turns the same draft into a
// depth-only companion where the material needs one. SS_BAD stands for a sort not yet decided, and
// several steps fill it in only while it is still that. Images are checked before CollapseStages
// changes stage types and bundles, and features are worked out afterwards on the merged, gathered
// stages. Loading the alternatives comes last because it reuses the work area that holds the
// draft.
constexpr std::string_view DEFAULT_LIGHT_FALLOFF = "lights/squarelight1a";

// From this value of cg_shadows on, shadows come from shadow maps.
constexpr int FIRST_SHADOW_MAP_MODE = 2;

// Forced opacity overrides both the sky sort and a sort chosen earlier, while a polygon offset
// only fills in a sort that is still undecided.
void SortByKeywords(shader_t& material)
{
    if (material.isSky) {
        material.sort = material.noFog ? SS_ENVIRONMENT_NOFOG : SS_ENVIRONMENT_FOG;
    }
    if (material.forceOpaque) {
        material.sort = SS_OPAQUE;
    } else if (material.polygonOffset && material.sort == SS_BAD) {
        material.sort = SS_DECAL;
    }
}

// A light has one stage for the falloff along its axis, then any number for the pattern across it.
void CompleteLightStages(MaterialDraft& draft)
{
    shaderStage_t& first = draft.stages[0];
    if (first.type != stageType_t::AttenuationMapZ) {
        // Moves each stage up one slot to free the first; whatever was in the last slot is
        // overwritten. The ranges overlap, so the copy has to run from the back, or the first
        // stage would be repeated through the whole array.
        std::copy_backward(draft.stages.begin(), draft.stages.end() - 1, draft.stages.end());
        // The first slot still holds a copy of the stage that moved to the second, so the fields
        // that matter for the falloff are set anew.
        first.active = true;
        first.type = stageType_t::AttenuationMapZ;
        first.rgbGen = colorGen_t::Identity;
        first.stateBits = GLS_DEPTH_WRITE;
        ClampToEdge(first);
        Log::Debug("loading '%s' image as shader", DEFAULT_LIGHT_FALLOFF);
        LoadMap(draft.shader, first, DEFAULT_LIGHT_FALLOFF, BUNDLE_COLOR);
    }
    for (shaderStage_t& stage : std::span(draft.stages).subspan(1)) {
        if (!stage.active) {
            break;
        }
        stage.type = stageType_t::AttenuationMapXY;
    }
}

// Three outcomes are possible: no image needed, a warning with a substitute image, or a warning
// and the stage switched off.
struct MissingImageRule {
    std::string_view warning;      // empty: the stage needs no image
    image_t* substitute = nullptr; // null: the stage is switched off
};

MissingImageRule RuleForMissingImage(stageType_t type)
{
    switch (type) {
    case stageType_t::LiquidMap:
    case stageType_t::LightMap:
        return {};
    case stageType_t::DiffuseMap:
        return {"Shader %s has a diffusemap stage with no image", tr.defaultImage};
    case stageType_t::NormalMap:
        return {"Shader %s has a normalmap stage with no image", tr.flatImage};
    case stageType_t::SpecularMap:
        return {"Shader %s has a specularmap stage with no image", tr.blackImage};
    case stageType_t::AttenuationMapXY:
        return {"Shader %s has a xy attenuationmap stage with no image"};
    case stageType_t::AttenuationMapZ:
        return {"Shader %s has a z attenuationmap stage with no image"};
    // Also covers glow, physical and reflection maps, which are therefore switched off when their
    // image is missing.
    default:
        return {"Shader %s has a colormap stage with no image"};
    }
}

void CheckImage(const shader_t& material, shaderStage_t& stage)
{
    const MissingImageRule rule = RuleForMissingImage(stage.type);
    if (!stage.Image(BUNDLE_COLOR) && !rule.warning.empty()) {
        Log::Warn(rule.warning, material.name);
        stage.bundle[BUNDLE_COLOR].image[0] = rule.substitute;
        stage.active = rule.substitute != nullptr;
    }
}

void SortByStage(shader_t& material, const shaderStage_t& stage, const shaderStage_t& firstStage)
{
    if (material.isSky && stage.noFog) {
        material.sort = SS_ENVIRONMENT_NOFOG;
    }
    // The first stage must blend as well. A blended stage over an opaque first one leaves the sort
    // undecided, and CompleteDraft then settles it. Once one stage has set the sort, later ones no
    // longer change it here.
    if (material.sort == SS_BAD && (stage.stateBits & GLS_BLEND_MASK) && (firstStage.stateBits & GLS_BLEND_MASK)) {
        material.sort = (stage.stateBits & GLS_DEPTH_WRITE) ? SS_SEE_THROUGH : SS_BLEND0;
    }
}

void CheckStages(MaterialDraft& draft)
{
    shader_t& material = draft.shader;
    for (shaderStage_t& stage : draft.stages) {
        if (!stage.active) {
            continue;
        }
        // Has to look at the types before CollapseStages replaces DiffuseMap with a collapsed type
        // and switches normal map stages off.
        if ((stage.type == stageType_t::DiffuseMap || stage.type == stageType_t::NormalMap) && !material.isSky) {
            material.interactLight = true;
        }
        CheckImage(material, stage);
        // CheckImage may just have switched the stage off, and such a stage must not influence the
        // sort.
        if (stage.active) {
            stage.stateBits |= material.forceOpaque ? GLS_DEPTH_WRITE : 0;
            SortByStage(material, stage, draft.stages[0]);
        }
    }
}

// Active stages keep their drawing order. What is left in the slots behind the returned span is
// unspecified, so numStages is the limit from here on.
std::span<shaderStage_t> GatherActiveStages(MaterialDraft& draft)
{
    const auto end = std::remove_if(draft.stages.begin(), draft.stages.end(),
                                    [](const shaderStage_t& stage) { return !stage.active; });
    draft.shader.numStages = static_cast<uint8_t>(end - draft.stages.begin());
    return {draft.stages.begin(), end};
}

// Must run before NeutraliseUnusedMaps, whose substitute images would otherwise count as maps of
// the material.
void NoteMaps(shaderStage_t& stage)
{
    stage.hasNormalMap = stage.Image(BUNDLE_NORMAL);
    stage.hasHeightMap = stage.Image(BUNDLE_HEIGHT);
    stage.hasMaterialMap = stage.Image(BUNDLE_MATERIAL);
    stage.hasGlowMap = stage.Image(BUNDLE_GLOW);
    stage.hasHeightMapInNormalMap &= stage.hasNormalMap;
    stage.isMaterialPhysical = stage.collapseType == collapseType_t::Pbr;
}

void EnableFeatures(const shader_t& material, shaderStage_t& stage, int stageNumber)
{
    stage.enableNormalMapping = r_normalMapping->integer && stage.hasNormalMap;
    stage.enableDeluxeMapping = r_deluxeMapping->integer && stage.hasNormalMap;
    // Physical and specular maps share BUNDLE_MATERIAL. isMaterialPhysical tells them apart, so at
    // most one of the two features is enabled.
    stage.enablePhysicalMapping = r_physicalMapping->integer && stage.hasMaterialMap && stage.isMaterialPhysical;
    stage.enableSpecularMapping = r_specularMapping->integer && stage.hasMaterialMap && !stage.isMaterialPhysical;
    stage.enableGlowMapping = r_glowMapping->integer && stage.hasGlowMap;

    stage.enableReliefMapping =
        r_reliefMapping->integer && !material.noReliefMapping && (stage.hasHeightMap || stage.hasHeightMapInNormalMap);
    // Any state bit other than depth writing rules relief mapping out, so blending does so as well
    // as an alpha test.
    if (stage.enableReliefMapping && (stage.stateBits & ~GLS_DEPTH_WRITE)) {
        Log::Debug("Workaround: disabling relief mapping for stage %d in shader '%s' because of alpha mask",
                   stageNumber, material.name);
        stage.enableReliefMapping = false;
    }
    // Heights inside the normal map count only while something samples that map.
    // NeutraliseUnusedMaps and SignedNormalScale rely on this narrowed flag.
    stage.hasHeightMapInNormalMap &= stage.enableNormalMapping || stage.enableReliefMapping;
}

// The programs sample these units whether or not the stage has a use for them.
void NeutraliseUnusedMaps(shaderStage_t& stage)
{
    // With normal mapping off, the image is still kept when relief mapping takes its heights from
    // it.
    if (!stage.enableNormalMapping && !stage.hasHeightMapInNormalMap) {
        stage.bundle[BUNDLE_NORMAL].image[0] = tr.flatImage;
    }
    if (!stage.enablePhysicalMapping && !stage.enableSpecularMapping) {
        stage.bundle[BUNDLE_MATERIAL].image[0] = tr.blackImage;
    }
    if (!stage.enableGlowMapping) {
        stage.bundle[BUNDLE_GLOW].image[0] = tr.blackImage;
    }
}

// Folds the signs of the format into the scale. A format of (1, -1, 1) with a scale of (2, 2, 1)
// gives (2, -2, 1). The result replaces normalScale, so a second pass over the same stage would
// turn the -2 back into 2.
glm::vec3 SignedNormalScale(const shaderStage_t& stage)
{
    if (!stage.hasNormalMap) {
        return glm::vec3(1);
    }
    const glm::vec3& format = stage.normalFormat;
    const glm::vec3 signs(format.x, format.y, stage.hasHeightMapInNormalMap ? format.z : 1);
    return stage.hasNormalScale ? stage.normalScale * signs : signs;
}

// A material that a package brings must not end the game, so steps that do not build leave the vertices as they are.
int DeformIndex(const shader_t& material)
{
    try {
        return gl_shaderManager.getDeformShaderIndex(material.deforms.data(), material.numDeforms);
    } catch (const ShaderException& error) {
        Log::Warn("Material '%s' is drawn without its vertex deforms: %s", material.name, error.what());
        return 0;
    }
}

void CompleteStages(MaterialDraft& draft)
{
    const shader_t& material = draft.shader;
    const std::span<shaderStage_t> stages = GatherActiveStages(draft);
    // All stages share the material's deforms, so the index is looked up once. It is 0 without
    // deforms, the same value DeformIndex returns on failure.
    const int deformIndex = material.numDeforms > 0 && !stages.empty() ? DeformIndex(material) : 0;

    int stageNumber = 0;
    for (shaderStage_t& stage : stages) {
        NoteMaps(stage);
        EnableFeatures(material, stage, stageNumber++);
        NeutraliseUnusedMaps(stage);
        stage.normalScale = SignedNormalScale(stage);
        stage.deformIndex = deformIndex;
    }
}

void CompleteDraft(MaterialDraft& draft)
{
    shader_t& material = draft.shader;
    SortByKeywords(material);
    if (material.type == shaderType_t::Light) {
        CompleteLightStages(draft);
    }
    CheckStages(draft);
    // Must wait for CheckStages, which recognises blended materials by finding the sort still
    // undecided.
    if (material.sort == SS_BAD) {
        material.sort = material.translucent ? SS_DECAL : SS_OPAQUE;
    }
    // Overrides an earlier noShadows: with shadow maps, an alpha-tested material does cast
    // shadows.
    if (material.alphaTested && r_shadows->integer >= FIRST_SHADOW_MAP_MODE) {
        material.noShadows = false;
    }

    CollapseStages(draft);
    CompleteStages(draft);
    // Counts the stages left after merging and gathering. This replaces whatever sort was chosen
    // before.
    if (material.numStages == 0 && !material.isSky) {
        material.sort = SS_FOG;
    }
}

// Needs the stored material, since the stage pointers of a draft are null. The check for zero
// stages also protects the access to the first stage below.
bool TakesPartInDepthPass(const shader_t& material)
{
    if (material.isSky || material.numStages == 0 || material.type == shaderType_t::Picture || material.polygonOffset) {
        return false;
    }
    const uint32_t stateBits = material.stages[0]->stateBits;
    // A stage that tests for equal depth relies on depth written earlier, so it cannot supply that
    // depth itself.
    return (stateBits & GLS_DEPTH_WRITE) && !(stateBits & GLS_DEPTH_FUNC_EQUAL);
}

void MakePlainWhite(shaderStage_t& stage)
{
    textureBundle_t& bundle = stage.bundle[BUNDLE_COLOR];
    bundle = {};
    bundle.image[0] = tr.whiteImage;
    stage.tcGenEnvironment = false;
    stage.tcGenLightmap = false;
    stage.rgbGen = colorGen_t::Identity;
    stage.alphaGen = alphaGen_t::Identity;
}

// Changes the draft of a stored material into one that writes the same depth and no colour, and stores that.
// Null when the registry is full.
shader_t* FindDepthCompanion(MaterialDraft& draft)
{
    shader_t& material = draft.shader;
    shaderStage_t& stage = draft.stages[0];
    const bool alphaTested = stage.stateBits & GLS_ALPHA_TEST_MASK;
    // A front-sided material without alpha test or deforms leaves the same depth as any other of
    // its kind, so all of them share the default material's companion. While the default material
    // itself is being built, tr.defaultShader is still null and a companion is made for it.
    if (!alphaTested && material.cullType == CULL_FRONT_SIDED && material.numDeforms == 0 && tr.defaultShader) {
        return tr.defaultShader->depthShader;
    }

    // Kept as a copy because the next line overwrites the name.
    const std::string ownerName = material.name;
    Mv_strncpyz(material.name, ownerName + "$depth");
    material.sort = SS_DEPTH;
    material.numStages = 1;
    stage.type = stageType_t::ColorMap;
    // The alpha test and depth bits survive, so the companion writes depth for the same pixels as
    // its owner.
    stage.stateBits = (stage.stateBits & ~GLS_BLEND_MASK) | GLS_NO_COLOR;
    // An alpha-tested stage keeps its image, whose alpha decides which pixels write depth.
    if (!alphaTested) {
        MakePlainWhite(stage);
    }

    // A name of full length has no room for the suffix, and the companion must not answer for its owner.
    return GeneratePermanentShader(draft, ownerName != material.name);
}

void LoadAlternatives(shader_t& material)
{
    for (altShader_t& alternative : material.altShaders) {
        if (alternative.name) {
            const shader_t* loaded = R_FindShader(alternative.name, material.type, material.registerFlags);
            // An alternative that could not be loaded properly gets index 0 in place of the
            // default material's index.
            alternative.index = loaded->defaulted ? 0 : loaded->index;
        }
    }
}

} // namespace

shader_t* FinishShader(MaterialDraft& draft)
{
    CompleteDraft(draft);
    shader_t* material = GeneratePermanentShader(draft);
    if (!material) {
        return tr.defaultShader;
    }

    if (TakesPartInDepthPass(*material)) {
        material->depthShader = FindDepthCompanion(draft);
        if (material->depthShader) {
            // The companion now writes the depth. Its bits came from the draft, so clearing the
            // flag in the stored material does not affect it. When no companion could be stored,
            // the material goes on writing its own depth.
            material->stages[0]->stateBits &= ~GLS_DEPTH_WRITE;
        }
    }
    LoadAlternatives(*material);
    return material;
}
