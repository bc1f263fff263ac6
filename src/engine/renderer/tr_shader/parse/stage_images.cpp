// The stage keywords that name images, choose how they are loaded, or set the stage's type.
#include "renderer/tr_image/registry.h"
#include "renderer/tr_shader/parse/stage_block.h"
#include "renderer/tr_shader/parse/stage_maps.h"

namespace {

// A word that names a stage type, after "stage" or, for the deprecated ones, after "blend".
struct StageTypeWord {
    // ParseStageType and ParseBlendStageType compare this with "bumpMap", so renaming that row
    // means changing both.
    std::string_view name;
    stageType_t type;
    bool deprecated = false; // a map keyword does the same
};

// The deprecated mark does two jobs: it brings a warning after "stage", and it is what lets a word
// be used after "blend".
constexpr StageTypeWord stageTypeWords[] = {
    {"diffuseMap", stageType_t::DiffuseMap, true},
    {"normalMap", stageType_t::NormalMap, true},
    {"bumpMap", stageType_t::NormalMap, true},
    {"specularMap", stageType_t::SpecularMap, true},
    {"physicalMap", stageType_t::PhysicalMap, true},
    {"glowMap", stageType_t::GlowMap, true},
    {"reflectionMap", stageType_t::ReflectionMap, true},
    {"refractionMap", stageType_t::RefractionMap},
    {"dispersionMap", stageType_t::DispersionMap},
    {"skyboxMap", stageType_t::SkyboxMap},
    {"screenMap", stageType_t::ScreenMap},
    {"portalMap", stageType_t::PortalMap},
    {"heathazeMap", stageType_t::HeatHazeMap},
    {"liquidMap", stageType_t::LiquidMap},
    {"attenuationMapXY", stageType_t::AttenuationMapXY},
    {"attenuationMapZ", stageType_t::AttenuationMapZ},
};

// Stage types set by word go through here to get their side settings: a diffuse stage is marked
// for an implicit lightmap, and the three types that work with normals get a default normal
// format.
void SetStageType(shaderStage_t& stage, stageType_t type)
{
    stage.type = type;
    if (type == stageType_t::DiffuseMap) {
        stage.implicitLightmap = true;
    } else if (type == stageType_t::NormalMap || type == stageType_t::HeatHazeMap || type == stageType_t::LiquidMap) {
        DefaultNormalFormat(stage);
    }
}

void ParseStageType(StageBlock& block)
{
    const std::string_view word = block.reader.Argument();
    if (word.empty()) {
        // A missing or unknown word leaves the type as it was, and the material stays usable.
        block.reader.Warn("missing parameters for stage in shader '%s'");
        return;
    }
    const StageTypeWord* row = FindWord(stageTypeWords, word);
    if (!row) {
        block.reader.Warn("unknown stage parameter '%s' in shader '%s'", word);
        return;
    }

    // "bumpMap" has the same type as "normalMap", so the name has to tell them apart. It needs its
    // own text because its replacement has a different name.
    if (row->name == "bumpMap") {
        block.reader.Warn("deprecated Ferrox stage parameter '%s' in shader '%s', better use 'normalMap' keyword in "
                          "place of 'map' keyword and pack related textures within the same stage",
                          word);
    } else if (row->deprecated) {
        block.reader.Warn("deprecated Ferrox stage parameter '%s' in shader '%s', better use it in place of 'map' "
                          "keyword and pack related textures within the same stage",
                          word);
    }
    SetStageType(block.stage, row->type);
}

// Keeps the name alone. CloseStage loads the image, when wrap, filter and quality options further
// down the block are known.
void ParsePendingMap(StageBlock& block)
{
    block.pendingColorMap = ParseMap(block.reader);
    // A plain assignment loses no earlier failure, because ParseStage stops at the first one and
    // failed is still false on entry.
    block.failed = block.pendingColorMap.empty();
}

void ParseColorMap(StageBlock& block)
{
    ParsePendingMap(block);
    if (!block.failed) {
        // The extra maps are handled at once, though the colour map itself waits for the end of
        // the block. "lightmap" goes through ParsePendingMap directly and skips this step.
        LoadExtraMaps(block.material, block.stage, block.pendingColorMap);
    }
}

// A map that fits into a collapsed stage of any kind.
void ParseBasicMap(StageBlock& block, stageType_t type, textureBundleIndex_t bundle)
{
    // Basic is the weakest kind and never replaces another. A normalMap followed by a specularMap
    // goes from Basic to Phong, and in the reverse order the stage stays Phong.
    if (block.stage.collapseType == collapseType_t::None) {
        block.stage.collapseType = collapseType_t::Basic;
    }
    ParseTypedMap(block.reader, block.material, block.stage, type, bundle);
}

void ParseDiffuseMap(StageBlock& block)
{
    ParseBasicMap(block, stageType_t::DiffuseMap, BUNDLE_COLOR);
}

void ParseNormalMap(StageBlock& block)
{
    ParseBasicMap(block, stageType_t::NormalMap, BUNDLE_NORMAL);
}

void ParseNormalHeightMap(StageBlock& block)
{
    // The heights share the image with the normals, so the map goes to BUNDLE_NORMAL and nothing
    // is put in BUNDLE_HEIGHT.
    block.stage.hasHeightMapInNormalMap = true;
    ParseNormalMap(block);
}

void ParseHeightMap(StageBlock& block)
{
    ParseBasicMap(block, stageType_t::HeightMap, BUNDLE_HEIGHT);
}

void ParseGlowMap(StageBlock& block)
{
    ParseBasicMap(block, stageType_t::GlowMap, BUNDLE_GLOW);
}

void ParseSpecularMap(StageBlock& block)
{
    if (block.stage.collapseType == collapseType_t::Pbr) {
        block.reader.Warn("Supposedly you shouldn't have a specularMap after a physicalMap (in shader '%s')?");
        return;
    }
    block.stage.collapseType = collapseType_t::Phong;
    ParseTypedMap(block.reader, block.material, block.stage, stageType_t::SpecularMap, BUNDLE_MATERIAL);
}

// Physical and specular maps share BUNDLE_MATERIAL, and the physical one has priority. After a
// specularMap or a reflectionMap it warns, but still turns the stage into Pbr.
void ParsePhysicalMap(StageBlock& block)
{
    if (block.stage.collapseType == collapseType_t::Phong) {
        block.reader.Warn("Supposedly you shouldn't have a physicalMap after a specularMap (in shader '%s')?");
    } else if (block.stage.collapseType == collapseType_t::Reflection) {
        block.reader.Warn("Supposedly you shouldn't have a physicalMap after a reflectionMap (in shader '%s')?");
    }
    block.stage.collapseType = collapseType_t::Pbr;
    ParseTypedMap(block.reader, block.material, block.stage, stageType_t::PhysicalMap, BUNDLE_MATERIAL);
}

// Warns about an earlier Phong or Pbr map, but then makes the stage a Reflection all the same. The
// two keywords that come here differ in the text of that warning. The map takes BUNDLE_COLOR, the
// bundle that a diffuseMap uses.
void ParseReflection(StageBlock& block, std::string_view afterLightingWarning)
{
    if (block.stage.collapseType == collapseType_t::Phong || block.stage.collapseType == collapseType_t::Pbr) {
        block.reader.Warn(afterLightingWarning);
    }
    block.stage.collapseType = collapseType_t::Reflection;
    ParseTypedMap(block.reader, block.material, block.stage, stageType_t::ReflectionMap, BUNDLE_COLOR);
}

void ParseReflectionMap(StageBlock& block)
{
    ParseReflection(
        block, "Supposedly you shouldn't have a reflectionMap after a physicalMap or a specularMap (in shader '%s')?");
}

void ParseReflectionMapBlended(StageBlock& block)
{
    ParseReflection(
        block,
        "Supposedly you shouldn't have a reflectionMapBlended after a physicalMap or a specularMap (in shader '%s')?");
}

// This is a warning alone, and the caller goes on loading. It sees collapsing keywords that stand
// earlier in the block, not those that follow.
void WarnIfCollapsed(const StageBlock& block)
{
    if (block.stage.collapseType != collapseType_t::None) {
        block.reader.Warn("keyword '%s' cannot be used in collapsed shader '%s'", block.keyword);
    }
}

// Returns null when the image is not found, with the block already failed. Callers that go on with
// the result have to check block.failed.
image_t* RequireImage(StageBlock& block, const std::string& name, const imageParams_t& params)
{
    image_t* image = R_FindImageFile(name, params);
    if (!image) {
        block.Fail("R_FindImageFile could not find '%s' in shader '%s'", name);
    }
    return image;
}

// Takes the stage's options as they stand at this point and replaces the wrap type. Images loaded
// with these do not see options written further down, unlike the pending colour map.
imageParams_t ParamsWithWrap(const StageBlock& block, wrapKind_t wrap)
{
    imageParams_t params = StageImageParams(block.material, block.stage);
    params.wrapType = wrap;
    return params;
}

void ParseClampMap(StageBlock& block)
{
    WarnIfCollapsed(block);
    const std::string name(block.reader.Argument());
    if (name.empty()) {
        block.Fail("missing parameter for 'clampmap' keyword in shader '%s'");
        return;
    }
    block.stage.bundle[BUNDLE_COLOR].image[0] = RequireImage(block, name, ParamsWithWrap(block, WRAP_CLAMP));
}

void ParseAnimMap(StageBlock& block)
{
    WarnIfCollapsed(block);
    textureBundle_t& bundle = block.stage.bundle[BUNDLE_COLOR];
    // The speed comes first, and the rest of the line is a list of image names.
    if (!block.reader.Numbers({&bundle.imageAnimationSpeed})) {
        block.Fail("missing parameter for 'animMap' keyword in shader '%s'");
        return;
    }

    // Frames take the material's size limits but not the options of the stage.
    const imageParams_t params = {.minDimension = block.material.imageMinDimension,
                                  .maxDimension = block.material.imageMaxDimension};
    for (std::string name(block.reader.Argument()); !name.empty(); name = block.reader.Argument()) {
        // Names beyond the limit are still read, because continue runs the loop's own read, and
        // are then ignored. Leaving the loop here would let them be taken for keywords.
        if (bundle.numImageAnimations == MAX_IMAGE_ANIMATIONS) {
            continue;
        }
        bundle.image[bundle.numImageAnimations] = RequireImage(block, name, params);
        if (block.failed) {
            return;
        }
        // Counts a frame after it has loaded, so the count never includes a null image. A second
        // animMap in the same stage adds to the frames already there.
        ++bundle.numImageAnimations;
    }
}

void ParseVideoMap(StageBlock& block)
{
    Log::Warn("videoMap unsupported");
    // Reads the name and drops it, or it would be taken for the next keyword.
    block.reader.Argument();
}

void ParseCubeMap(StageBlock& block)
{
    WarnIfCollapsed(block);
    const std::string name(block.reader.Argument());
    if (name.empty()) {
        block.Fail("missing parameter for 'cubeMap' keyword in shader '%s'");
        return;
    }
    image_t*& image = block.stage.bundle[BUNDLE_COLOR].image[0];
    // Clamping to the edge keeps filtering at the border of a face from mixing in texels of its
    // opposite side.
    image = R_FindCubeImage(name, ParamsWithWrap(block, WRAP_EDGECLAMP));
    if (!image) {
        block.Fail("R_FindCubeImage could not find '%s' in shader '%s'", name);
    }
}

void ParseNearest(StageBlock& block)
{
    block.stage.overrideFilterType = true;
    block.stage.filterType = FILTER_NEAREST;
}

void ParseLinear(StageBlock& block)
{
    block.stage.overrideFilterType = true;
    block.stage.filterType = FILTER_LINEAR;
    // Asking for linear filtering also keeps the image at full size. "nearest" does not do that.
    block.stage.noPicMip = true;
}

// "uncompressed" has no effect, but its row keeps it from being reported as unknown. Both quality
// keywords imply noPicMip.
constexpr StageKeyword imageKeywords[] = {
    {"stage", ParseStageType},
    {"map", ParseColorMap},
    {"lightmap", ParsePendingMap},
    {"diffuseMap", ParseDiffuseMap},
    {"normalMap", ParseNormalMap},
    {"normalHeightMap", ParseNormalHeightMap},
    {"heightMap", ParseHeightMap},
    {"specularMap", ParseSpecularMap},
    {"physicalMap", ParsePhysicalMap},
    {"glowMap", ParseGlowMap},
    {"reflectionMap", ParseReflectionMap},
    {"reflectionMapBlended", ParseReflectionMapBlended},
    {"clampmap", ParseClampMap},
    {"animMap", ParseAnimMap},
    {"videoMap", ParseVideoMap},
    {"cubeMap", ParseCubeMap},
    {"cameraCubeMap", ParseCubeMap},
    {"nearest", ParseNearest},
    {"linear", ParseLinear},
    {"noPicMip", [](StageBlock& block) { block.stage.noPicMip = true; }},
    {"uncompressed", [](StageBlock&) {}},
    {"highQuality", [](StageBlock& block) { block.stage.highQuality = block.stage.noPicMip = true; }},
    {"forceHighQuality", [](StageBlock& block) { block.stage.forceHighQuality = block.stage.noPicMip = true; }},
};

} // namespace

bool ParseImageKeyword(StageBlock& block)
{
    // Wrap keywords are tried before the table, since their optional 's' or 't' would otherwise
    // need a row for each combination. Other keywords leave wrapType untouched.
    if (ParseClampType(block.keyword, block.stage.wrapType)) {
        block.stage.overrideWrapType = true;
        return true;
    }
    return RunStageKeyword(imageKeywords, block);
}

bool ParseBlendStageType(StageBlock& block, std::string_view word)
{
    const StageTypeWord* row = FindWord(stageTypeWords, word);
    // Refuses words that are not deprecated, such as "screenMap", and also "reflectionMap", which
    // is valid after "stage" but not after "blend". A refusal changes nothing and gives no
    // warning, so the caller can still try the word as something else.
    if (!row || !row->deprecated || row->type == stageType_t::ReflectionMap) {
        return false;
    }

    if (row->name == "bumpMap") {
        block.reader.Warn("deprecated Orlan4 blend parameter '%s' in shader '%s', better use 'normalMap' keyword in "
                          "place of 'map' keyword and pack related textures within the same stage",
                          word);
    } else {
        block.reader.Warn("deprecated Orlan4 blend parameter '%s' in shader '%s', better use it in place of 'map' "
                          "keyword and pack related textures within the same stage",
                          word);
    }
    // The word works in spite of the warning, with the same side settings as after "stage".
    SetStageType(block.stage, row->type);
    return true;
}
