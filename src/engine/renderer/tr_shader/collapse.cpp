// Merges the separate diffuse, normal, specular, glow, light-map and reflection stages of a material into the single
// stages that the lighting programs draw.
#include <algorithm>
#include <utility>

#include "core/log/log.h"
#include "renderer/tr_shader/draft.h"

namespace {

// Finds the first stage of each map kind, copies its image into another texture bundle of the
// diffuse or reflection stage, and marks the copied stage inactive. CollapseStages drives this:
// ClassifyStages fills one LoneStages, whose pointers into draft.stages the later steps share and
// sometimes change. The reflection merge runs before the lighting merge, and both may use the same
// normal map. Switched-off stages stay in the array, so the caller still has to gather the active
// ones.
constexpr uint32_t LIGHT_MAP_BLEND = GLS_SRC_DST_COLOR | GLS_DST_ZERO;

// The first stage of each kind that stands alone; null where there is none. All point into one array.
struct LoneStages {
    shaderStage_t* glow = nullptr;
    shaderStage_t* diffuse = nullptr;
    shaderStage_t* normal = nullptr;
    shaderStage_t* physical = nullptr;
    shaderStage_t* specular = nullptr;
    shaderStage_t* reflection = nullptr;
    shaderStage_t* lightMap = nullptr;
};

struct LoneKind {
    stageType_t type;
    shaderStage_t* LoneStages::*slot;
    std::string_view repeatedWarning;
};

// Light maps have no row here because ClassifyStages counts them itself.
constexpr LoneKind loneKinds[] = {
    {stageType_t::GlowMap, &LoneStages::glow, "more than one glow map stage in shader '%s'"},
    {stageType_t::DiffuseMap, &LoneStages::diffuse, "more than one diffuse map stage in shader '%s'"},
    {stageType_t::NormalMap, &LoneStages::normal, "more than one normal map stage in shader '%s'"},
    {stageType_t::PhysicalMap, &LoneStages::physical, "more than one physical map stage in shader '%s'"},
    {stageType_t::SpecularMap, &LoneStages::specular, "more than one specular map stage in shader '%s'"},
    {stageType_t::ReflectionMap, &LoneStages::reflection, "more than one reflection map stage in shader '%s'"},
};

// Sets both fields together so that they cannot disagree. Whatever is neither Phong nor Reflection
// becomes CollapsedPbr, so None must not be passed.
void Collapse(shaderStage_t& stage, collapseType_t collapseType)
{
    stage.collapseType = collapseType;
    stage.type = collapseType == collapseType_t::Phong        ? stageType_t::CollapsedPhong
                 : collapseType == collapseType_t::Reflection ? stageType_t::CollapsedReflection
                                                              : stageType_t::CollapsedPbr;
}

// Types without a row in the table, such as ColorMap, are passed over. A second stage of a kind
// only causes a warning: it stays active and is not merged.
void NoteLoneStage(LoneStages& lone, shaderStage_t& stage, const char* materialName)
{
    const auto kind = std::ranges::find(loneKinds, stage.type, &LoneKind::type);
    if (kind == std::end(loneKinds)) {
        return;
    }
    if (shaderStage_t*& slot = lone.*kind->slot; slot) {
        Log::Warn(kind->repeatedWarning, materialName);
    } else {
        slot = &stage;
    }
}

LoneStages ClassifyStages(MaterialDraft& draft)
{
    LoneStages lone;
    int lightMaps = 0;
    for (shaderStage_t& stage : draft.stages) {
        if (!stage.active) {
            continue;
        }
        // A stage that already has a collapse type gets the matching stage type here and never
        // enters LoneStages, so no lone map is merged into it.
        if (stage.collapseType != collapseType_t::None) {
            Collapse(stage, stage.collapseType);
        } else if (stage.type != stageType_t::LightMap) {
            NoteLoneStage(lone, stage, draft.shader.name);
        } else if (++lightMaps == 1) {
            lone.lightMap = &stage;
        }
    }
    if (lightMaps > 1) {
        Log::Debug("found %d light map stages in shader '%s'", lightMaps, draft.shader.name);
    }
    return lone;
}

// A stage that the script collapsed itself must not be lit twice, by its own light map and by a light-map stage.
void SettleLightMap(shaderStage_t& collapsed, LoneStages& lone, const char* materialName)
{
    collapsed.implicitLightmap = collapsed.dpMaterial;
    if (collapsed.dpMaterial) {
        Log::Debug("found custom lightmap stage in DuskPort '%s' shader, disable it and enable implicit one instead",
                   materialName);
        // Clearing the pointer too keeps the remaining collapsed stages from being settled again,
        // and CollapseLighting then sees no light map.
        std::exchange(lone.lightMap, nullptr)->active = false;
    } else {
        Log::Debug("found custom lightmap stage in '%s' shader, disabling implicit one", materialName);
    }
}

// Copies the colour bundle and leaves the source's own intact. A normal map that the reflection
// stage has taken can therefore still be taken by the diffuse stage, although it is already
// inactive.
void Absorb(shaderStage_t& target, textureBundleIndex_t bundle, shaderStage_t& source)
{
    target.bundle[bundle] = source.bundle[BUNDLE_COLOR];
    source.active = false;
}

// The settings have to travel with the image, because NoteMaps and SignedNormalScale later read
// them from the merged stage.
void AbsorbNormalMap(shaderStage_t& diffuse, shaderStage_t& normal)
{
    Absorb(diffuse, BUNDLE_NORMAL, normal);
    diffuse.normalIntensityExp = normal.normalIntensityExp;
    diffuse.normalFormat = normal.normalFormat;
    diffuse.normalScale = normal.normalScale;
    diffuse.hasNormalFormat = normal.hasNormalFormat;
    diffuse.hasNormalScale = normal.hasNormalScale;
    diffuse.hasHeightMapInNormalMap = normal.hasHeightMapInNormalMap;
}

void AbsorbSpecularMap(shaderStage_t& diffuse, shaderStage_t& specular)
{
    Absorb(diffuse, BUNDLE_MATERIAL, specular);
    diffuse.specularExponentMinExp = specular.specularExponentMinExp;
    diffuse.specularExponentMaxExp = specular.specularExponentMaxExp;
}

// Only a light map that plainly multiplies can be left to the diffuse stage.
void AbsorbLightMap(shaderStage_t& diffuse, shaderStage_t& lightMap, const char* materialName)
{
    // Only the blend bits are compared, so other state such as depth writing does not matter.
    // These factors give light map times surface colour; an additive light map fails the test and
    // stays a stage of its own.
    diffuse.implicitLightmap = (lightMap.stateBits & GLS_BLEND_MASK) == LIGHT_MAP_BLEND;
    lightMap.active = !diffuse.implicitLightmap;
    if (lightMap.active) {
        Log::Debug("found custom lightmap stage in '%s' shader, not collapsing", materialName);
    }
}

// Exchanges the two stages unless `first` is drawn first. The pointers follow their stages.
void DrawInOrder(shaderStage_t*& first, shaderStage_t*& second)
{
    // Both pointers lead into the same array, so the lower address is drawn earlier. With `first`
    // at slot 2 and `second` at slot 0, the contents change places and then the pointers, which
    // leaves `first` at 0 and `second` at 2.
    if (second < first) {
        std::swap(*first, *second);
        std::swap(first, second);
    }
}

// A light map that is a stage of its own would darken the glow, so that becomes a last stage too.
void AbsorbGlowMap(LoneStages& lone, const char* materialName)
{
    if (lone.diffuse->implicitLightmap) {
        Absorb(*lone.diffuse, BUNDLE_GLOW, *lone.glow);
        return;
    }

    Log::Debug("found glow map with custom lightmap stage in '%s' shader, not collapsing", materialName);
    // As a ColorMap the glow is drawn as a plain stage. The type is set before the swaps so that
    // it moves along with the contents.
    lone.glow->type = stageType_t::ColorMap;
    // Brings the diffuse stage before the earlier of the other two, and the next step orders
    // those. With light map, glow and diffuse in slots 0, 1 and 2, this swap gives diffuse, glow,
    // light map, and the next gives diffuse, light map, glow.
    DrawInOrder(lone.diffuse, lone.lightMap && lone.lightMap < lone.glow ? lone.lightMap : lone.glow);
    if (lone.lightMap) {
        DrawInOrder(lone.lightMap, lone.glow);
    }
}

void CollapseLighting(LoneStages& lone, const char* materialName)
{
    // Both kinds would need BUNDLE_MATERIAL. Returning before anything is merged leaves all the
    // stages separate and active.
    if (lone.specular && lone.physical) {
        Log::Warn("Supposedly you shouldn't have both specularMap and physicalMap (in shader '%s')?", materialName);
        return;
    }

    shaderStage_t& diffuse = *lone.diffuse;
    if (lone.physical) {
        Log::Debug("found PBR lighting collapsible stage in shader '%s'", materialName);
        Collapse(diffuse, collapseType_t::Pbr);
        Absorb(diffuse, BUNDLE_MATERIAL, *lone.physical);
    } else {
        Log::Debug("found Phong lighting collapsible stage in shader '%s'", materialName);
        Collapse(diffuse, collapseType_t::Phong);
    }
    if (lone.normal) {
        AbsorbNormalMap(diffuse, *lone.normal);
    }
    if (lone.specular) {
        AbsorbSpecularMap(diffuse, *lone.specular);
    }
    if (lone.lightMap) {
        AbsorbLightMap(diffuse, *lone.lightMap, materialName);
    }
    // Has to come last. It depends on the implicitLightmap that AbsorbLightMap decides, and its
    // swaps can leave `diffuse` referring to a slot that holds another stage.
    if (lone.glow) {
        AbsorbGlowMap(lone, materialName);
    }
}

} // namespace

void CollapseStages(MaterialDraft& draft)
{
    const char* materialName = draft.shader.name;
    LoneStages lone = ClassifyStages(draft);

    for (shaderStage_t& stage : draft.stages) {
        // The image of these two effects is a normal map.
        if (stage.type == stageType_t::HeatHazeMap || stage.type == stageType_t::LiquidMap) {
            // CheckStages looks for a stage's image in the colour bundle, so this move must not
            // happen before that check.
            stage.bundle[BUNDLE_NORMAL] = std::exchange(stage.bundle[BUNDLE_COLOR], {});
        }
        if (lone.lightMap && stage.collapseType != collapseType_t::None) {
            SettleLightMap(stage, lone, materialName);
        }
    }

    if (lone.reflection && lone.normal) {
        Log::Debug("found reflection collapsable stage in shader '%s':", materialName);
        Collapse(*lone.reflection, collapseType_t::Reflection);
        Absorb(*lone.reflection, BUNDLE_NORMAL, *lone.normal);
    }
    // A diffuse stage without any partner is left alone and keeps the type DiffuseMap.
    if (lone.diffuse && (lone.glow || lone.normal || lone.specular || lone.physical || lone.lightMap)) {
        CollapseLighting(lone, materialName);
    }
}
