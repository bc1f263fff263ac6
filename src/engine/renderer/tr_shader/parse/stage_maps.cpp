// Turns the image names of a material stage into the images of its texture bundles.
#include "renderer/tr_shader/parse/stage_maps.h"

#include "core/text/script_tokens.h"
#include "renderer/tr_common/cvars/dialect.h"
#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/lookup.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_shader/names.h"

namespace {

// Longest name that ParseMap returns, in characters. Longer ones are cut without a warning.
constexpr size_t MAX_MAP_NAME_LENGTH = 1023;

// Holds pointers to members instead of images because the table is a compile-time constant, while
// the images exist only at run time. LoadMap applies the pointer to tr when a script uses the
// name.
constexpr NamedValue<image_t * trImages_t::*> builtInImages[] = {
    {"$whiteimage", &trImages_t::whiteImage}, {"$white", &trImages_t::whiteImage},
    {"_white", &trImages_t::whiteImage},      {"*white", &trImages_t::whiteImage},
    {"$blackimage", &trImages_t::blackImage}, {"$black", &trImages_t::blackImage},
    {"_black", &trImages_t::blackImage},      {"*black", &trImages_t::blackImage},
    {"$flatimage", &trImages_t::flatImage},   {"$flat", &trImages_t::flatImage},
    {"_flat", &trImages_t::flatImage},        {"*flat", &trImages_t::flatImage},
};

// An image that lies beside a colour map, under its name with a suffix.
struct ExtraMap {
    std::string_view suffix;
    std::string_view description;
    stageType_t type; // decides which setting switches it off
    textureBundleIndex_t bundle;
    // Replaces the stage's state bits as a whole; it is not merged into them.
    uint32_t stateBits;
};

// Tried from top to bottom. "_glow" and "_luma" share BUNDLE_GLOW, so when a colour map has both,
// the image of the later row ends up in the slot.
constexpr ExtraMap dpExtraMapParsers[] = {
    {"_norm", "DuskPort normal map", stageType_t::NormalMap, BUNDLE_NORMAL, GLS_DEPTH_WRITE},
    {"_bump", "DuskPort height map", stageType_t::HeightMap, BUNDLE_HEIGHT, GLS_DEPTH_WRITE},
    {"_gloss", "DuskPort specular map", stageType_t::SpecularMap, BUNDLE_MATERIAL, GLS_DEPTH_WRITE},
    {"_glow", "DuskPort glow map", stageType_t::GlowMap, BUNDLE_GLOW, GLS_SRC_ONE | GLS_DST_ONE},
    {"_luma", "Tovrin glow map", stageType_t::GlowMap, BUNDLE_GLOW, GLS_SRC_ONE | GLS_DST_ONE},
};

// Tells LoadMap whether images of this stage type are wanted. Types without a setting of their own
// count as on, so a new type that should be switchable needs a case here.
bool IsFeatureOn(stageType_t type)
{
    switch (type) {
    case stageType_t::GlowMap:
        return r_glowMapping->integer;
    case stageType_t::NormalMap:
        // Relief mapping may take its heights from the normal map.
        return r_normalMapping->integer || r_reliefMapping->integer;
    case stageType_t::HeightMap:
        return r_reliefMapping->integer;
    case stageType_t::PhysicalMap:
        return r_physicalMapping->integer;
    case stageType_t::SpecularMap:
        return r_specularMapping->integer;
    case stageType_t::ReflectionMap:
        return r_reflectionMapping->integer;
    default:
        return true;
    }
}

// Adds the bits that depend on the stage's type and alpha test to the shared options. Both must
// therefore be set on the stage before LoadMap runs. A normal map without picmip gets
// IMGBIT_NOPICMIP | IMGBIT_NORMALMAP.
imageParams_t MapParams(const shader_t& material, const shaderStage_t& stage)
{
    imageParams_t params = StageImageParams(material, stage);
    if (stage.type == stageType_t::NormalMap || stage.type == stageType_t::HeatHazeMap ||
        stage.type == stageType_t::LiquidMap) {
        params.bits |= IMGBIT_NORMALMAP;
    }
    if (stage.stateBits & GLS_ALPHA_TEST_MASK) {
        params.bits |= IMGBIT_ALPHATEST;
    }
    return params;
}

std::string FirstToken(std::string_view text)
{
    // The parser walks a C string up to its terminating zero, which a string_view need not have,
    // hence the copy.
    const std::string terminated(text);
    const char* cursor = terminated.c_str();
    return COM_ParseExt2(&cursor, false);
}

// Must run before LoadMap: the type decides whether the image is loaded at all, and the filter and
// picmip fields set here go into its image options.
void BeginTypedMap(shaderStage_t& stage, stageType_t type)
{
    stage.active = true;
    stage.type = type;
    stage.rgbGen = colorGen_t::Identity;
    if (type == stageType_t::NormalMap && r_highQualityNormalMapping->integer) {
        stage.overrideFilterType = true;
        stage.filterType = FILTER_LINEAR;
        stage.noPicMip = true;
    }
}

void SetNormalFormatUnlessGiven(shaderStage_t& stage, const glm::vec3& format)
{
    // The first format given stays. An extra normal map sets (1, 1, 1) here, and a later
    // DefaultNormalFormat on the same stage then changes nothing.
    if (!stage.hasNormalFormat) {
        stage.hasNormalFormat = true;
        stage.normalFormat = format;
    }
}

void DetectHeightInNormalMap(shaderStage_t& stage, std::string_view name)
{
    constexpr int NORMAL_MAP_WITH_ALPHA = IMGBIT_NORMALMAP | IMGBIT_HASALPHA;

    // The slot is null when normal and relief mapping are both off or the image was not found.
    const image_t* image = stage.Image(BUNDLE_NORMAL);
    // Both bits have to be present, so the masked value is compared with the whole mask; a nonzero
    // test would also accept a normal map without alpha.
    if (image && (image->bits & NORMAL_MAP_WITH_ALPHA) == NORMAL_MAP_WITH_ALPHA) {
        Log::Debug("Found heightmap embedded in normalmap '%s'", name);
        stage.hasHeightMapInNormalMap = true;
    }
}

void LoadExtraMap(const shader_t& material, shaderStage_t& stage, const ExtraMap& map, std::string_view name)
{
    Log::Debug("found extra %s '%s'", map.description, name);
    BeginTypedMap(stage, map.type);
    // Set before the load because MapParams looks at the alpha test bits of the stage.
    stage.stateBits = map.stateBits;
    LoadMap(material, stage, name, map.bundle);
    if (map.bundle == BUNDLE_NORMAL) {
        DetectHeightInNormalMap(stage, name);
        SetNormalFormatUnlessGiven(stage, {1, 1, 1});
    }
}

} // namespace

std::string ParseMap(MaterialReader& reader)
{
    // Copied into a string at once, because reading the next argument may overwrite the token
    // buffer that the view points into.
    std::string name(reader.Argument());
    if (name.empty()) {
        reader.Warn("'map' missing parameter in shader '%s'");
        return name;
    }
    // Image names may span several tokens, so all arguments up to the end of the line belong to
    // the name: "a   b c" becomes "a b c".
    for (std::string_view token = reader.Argument(); !token.empty(); token = reader.Argument()) {
        name.append(" ").append(token);
    }
    return name.substr(0, MAX_MAP_NAME_LENGTH);
}

imageParams_t StageImageParams(const shader_t& material, const shaderStage_t& stage)
{
    // Any one of the four settings is enough to turn picmip off, whether it comes from the
    // material or the stage.
    const bool noPicMip = material.noPicMip || stage.noPicMip || stage.highQuality || stage.forceHighQuality;
    return {
        .bits = noPicMip ? IMGBIT_NOPICMIP : 0,
        .filterType = stage.overrideFilterType ? stage.filterType : material.filterType,
        .wrapType = stage.overrideWrapType ? stage.wrapType : material.wrapType,
        .minDimension = material.imageMinDimension,
        .maxDimension = material.imageMaxDimension,
    };
}

bool LoadMap(const shader_t& material, shaderStage_t& stage, std::string_view name, textureBundleIndex_t bundle)
{
    if (name.empty()) {
        Log::Warn("NULL parameter for LoadMap in shader '%s'", material.name);
        return false;
    }
    // Comes before the name is examined, so a switched-off type does not take built-in images
    // either, and the bundle keeps whatever it held.
    if (!IsFeatureOn(stage.type)) {
        return true;
    }

    // A reference to the slot itself, so the assignments below store directly into the bundle.
    image_t*& image = stage.bundle[bundle].image[0];
    const std::string firstToken = FirstToken(name);
    // Only the first token is compared with the built-in names; the file search below gets the
    // full name.
    if (const auto* builtIn = FindWord(builtInImages, firstToken)) {
        image = tr.*builtIn->value;
        return true;
    }
    // Changes the stage type and leaves the slot alone, as no image is named by this word.
    if (Str::IsIEqual(firstToken, "$lightmap")) {
        stage.type = stageType_t::LightMap;
        return true;
    }

    const imageParams_t params = MapParams(material, stage);
    // The result is stored even when it is null, so a failed search clears an image that the slot
    // held before.
    image = stage.isCubeMap ? R_FindCubeImage(name, params) : R_FindImageFile(name, params);
    if (!image) {
        Log::Warn(stage.isCubeMap ? "R_FindCubeImage could not find image '%s' in shader '%s'"
                                  : "R_FindImageFile could not find image '%s' in shader '%s'",
                  name, material.name);
    }
    return image != nullptr;
}

void ParseTypedMap(MaterialReader& reader, const shader_t& material, shaderStage_t& stage, stageType_t type,
                   textureBundleIndex_t bundle)
{
    BeginTypedMap(stage, type);
    // The wrap type is part of the image options, so clamping has to be chosen before the load
    // below.
    if (type == stageType_t::ReflectionMap || type == stageType_t::AttenuationMapZ) {
        ClampToEdge(stage);
    }

    if (const std::string name = ParseMap(reader); !name.empty()) {
        // Set before LoadMap, which picks the cube or the flat image search by it. The |= keeps a
        // cube map setting that the stage already has.
        stage.isCubeMap |= type == stageType_t::ReflectionMap;
        LoadMap(material, stage, name, bundle);
    }

    // These defaults apply even when the line named no map.
    if (type == stageType_t::DiffuseMap) {
        stage.implicitLightmap = true;
    } else if (type == stageType_t::NormalMap) {
        DefaultNormalFormat(stage);
    }
}

void LoadExtraMaps(const shader_t& material, shaderStage_t& stage, std::string_view colorMapName)
{
    // True only when the first character is one of the three. "_white" matches at position 0,
    // while "textures/a_b" has its first match at 10 and still gets its extra maps.
    const bool isBuiltIn = colorMapName.find_first_of("$*_") == 0;
    if (!r_dpMaterial.Get() || isBuiltIn) {
        return;
    }
    Log::Debug("looking for DuskPort extra maps for color map: '%s'", colorMapName);

    bool found = false;
    for (const ExtraMap& map : dpExtraMapParsers) {
        // For the lookup name "textures/wall" the first row gives "textures/wall_norm".
        const std::string name = std::string(MaterialLookupName(colorMapName)).append(map.suffix);
        // Asks first whether an image of that name exists. Most colour maps may lack some
        // companions, and LoadMap would warn about each absent one.
        if (R_FindImageLoader(name) >= 0) {
            LoadExtraMap(material, stage, map, name);
            found = true;
        }
    }
    // Has to follow the loop: each LoadExtraMap leaves the stage with the type of its own map, and
    // the type set here replaces the last of them.
    if (found) {
        stage.type = stageType_t::CollapsedPhong;
        stage.collapseType = collapseType_t::Phong;
        stage.dpMaterial = true;
    }
}

void DefaultNormalFormat(shaderStage_t& stage)
{
    SetNormalFormatUnlessGiven(stage, {1, -1, 1});
}

void ClampToEdge(shaderStage_t& stage)
{
    // StageImageParams ignores wrapType unless this flag is set, so the two belong together.
    stage.overrideWrapType = true;
    stage.wrapType = WRAP_EDGECLAMP;
}
