// Which materials meet lights, which of them are drawn into shadow maps, and which can share a draw there.
#include "renderer/tr_shader/shadow_casters.h"

#include "renderer/tr_shader/shader.h"

#include <algorithm>

namespace {

// Its shadow is simply that of its triangles.
bool IsPlainCaster(const shader_t& material)
{
    const auto casts = [&](const shaderStage_t* stage) { return CastsShadow(*stage, material); };
    return !material.alphaTested && material.numDeforms == 0 && std::ranges::any_of(material.Stages(), casts);
}

} // namespace

bool CastsShadow(const shaderStage_t& stage, const shader_t& material)
{
    switch (stage.type) {
    case stageType_t::ColorMap:
        return material.sort <= SS_OPAQUE;
    case stageType_t::DiffuseMap:
    case stageType_t::LightMap:
    case stageType_t::CollapsedPhong:
        return true;
    default:
        return false;
    }
}

bool R_MaterialMeetsLights(const shader_t* material)
{
    return material && !material->isSky && (material->interactLight || !material->noShadows);
}

bool R_MayCastShadows(const shader_t& material)
{
    return !material.isSky && !material.noShadows && material.sort <= SS_OPAQUE;
}

bool R_CastShadowsAlike(const shader_t& one, const shader_t& other)
{
    return &one == &other || (one.cullType == other.cullType && IsPlainCaster(one) && IsPlainCaster(other));
}
