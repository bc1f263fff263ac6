// The stages of a material that consists of nothing but an image.
#include "renderer/tr_shader/image_materials.h"

#include "core/log/log.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_shader/draft.h"
#include "renderer/tr_shader/parse/stage_maps.h"

namespace {

// Builds the stages of a material from a single image, with type, colour source and blending
// chosen by the material's type. AddImplicitStages finds the image and hands it to AddImageStages,
// which fills one stage, or two for a light. Only the fields named here are written, so extra maps
// that LoadImplicitImage has put into the first stage survive.
void FillStage(shaderStage_t& stage, stageType_t type, image_t* image, colorGen_t color, uint32_t stateBits)
{
    stage.active = true;
    stage.type = type;
    stage.bundle[BUNDLE_COLOR].image[0] = image;
    stage.rgbGen = color;
    stage.stateBits = stateBits;
}

image_t* LoadImplicitImage(MaterialDraft& draft, std::string_view name)
{
    const RegisterShaderFlags_t flags = draft.shader.registerFlags;
    imageParams_t params;
    if (flags & RSF_NOMIP) {
        params = {.bits = IMGBIT_NOPICMIP, .filterType = FILTER_LINEAR, .wrapType = WRAP_CLAMP};
    } else {
        draft.shader.noPicMip = true;
        LoadExtraMaps(draft.shader, draft.stages[0], name);
    }
    // Added to the bits of either branch above, so it combines with the settings for images
    // without mipmaps.
    if (flags & RSF_NOLIGHTSCALE) {
        params.bits |= IMGBIT_COLORGRADE;
    }

    Log::Debug("loading '%s' image as shader", name);
    return R_FindImageFile(name, params);
}

} // namespace

void AddImageStages(MaterialDraft& draft, image_t* image)
{
    shaderStage_t& first = draft.stages[0];
    switch (draft.shader.type) {
    case shaderType_t::Picture:
        FillStage(first, stageType_t::ColorMap, image, colorGen_t::Vertex,
                  GLS_SRC_SRC_ALPHA | GLS_DST_ONE_MINUS_SRC_ALPHA);
        first.alphaGen = alphaGen_t::Vertex;
        break;
    case shaderType_t::Model:
        FillStage(first, stageType_t::DiffuseMap, image, colorGen_t::IdentityLighting, draft.implicitStateBits);
        break;
    case shaderType_t::World:
        FillStage(first, stageType_t::DiffuseMap, image, colorGen_t::Identity, draft.implicitStateBits);
        break;
    // The falloff stage comes first with the type that CompleteLightStages looks for, so that
    // function does not insert another one.
    case shaderType_t::Light:
        FillStage(first, stageType_t::AttenuationMapZ, tr.noFalloffImage, colorGen_t::Identity, GLS_DEPTH_WRITE);
        FillStage(draft.stages[1], stageType_t::AttenuationMapXY, image, colorGen_t::Identity, GLS_DEPTH_WRITE);
        break;
    }
}

bool AddImplicitStages(MaterialDraft& draft)
{
    shader_t& material = draft.shader;
    // Any name that begins with "-" counts as the material's own, not just "-" alone.
    const bool usesOwnName = draft.implicitMap.empty() || draft.implicitMap.starts_with(IMPLICIT_OWN_NAME);
    image_t* image = LoadImplicitImage(draft, usesOwnName ? material.name : std::string_view(draft.implicitMap));
    if (!image) {
        return false;
    }

    // Front-sided is also the default, so it is taken as not chosen. Any other cull type already
    // set wins over the implicit one.
    if (material.cullType == CULL_FRONT_SIDED) {
        material.cullType = draft.implicitCullType;
    }
    AddImageStages(draft, image);
    return true;
}
