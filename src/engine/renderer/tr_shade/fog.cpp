// The fog pass of a batch that lies in a fog volume.
#include <glm/geometric.hpp>

#include "renderer/gl_shader/programs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shade/stage_renderers.h"
#include "renderer/tr_shade/stage_steps.h"
#include "renderer/tr_world/world.h"

namespace {

// Half a texel of the fog image, whose first column is clear.
constexpr float FOG_DISTANCE_BIAS = 1.0f / 512;

// Null when the batch gets no fog pass.
const bspFog_t* FogOfBatch()
{
    const shader_t& material = *tess.surfaceShader;
    if (r_noFog->integer || !r_vellFog->integer || material.noFog || material.fogPass == fogPass_t::None) {
        return nullptr;
    }
    // The number comes from the map, unchecked.
    if (!tr.world || (backEnd.scene.flags & RDF_NOWORLDMODEL) || tess.fogNum <= 0 ||
        tess.fogNum >= std::ssize(tr.world->fogs)) {
        return nullptr;
    }

    // Opaque surfaces get the global fog in one pass over the whole view.
    const bspFog_t& fog = tr.world->fogs[tess.fogNum];
    return fog.originalBrushNumber < 0 && material.sort <= SS_OPAQUE ? nullptr : &fog;
}

// The plane that gives a local point's distance along the view direction, in units of the fog image.
glm::vec4 DistanceVector(const bspFog_t& fog)
{
    const orientationr_t& entity = backEnd.entityOrientation;
    const orientationr_t& camera = backEnd.view.orientation;
    const glm::mat4& modelView = entity.modelViewMatrix;

    const glm::vec3 forward = -glm::vec3(modelView[0].z, modelView[1].z, modelView[2].z);
    const float originDistance = glm::dot(entity.origin - camera.origin, camera.axis[0]);
    return {forward * fog.texCoordScale, originDistance * fog.texCoordScale + FOG_DISTANCE_BIAS};
}

// The plane that gives a local point's depth below the fog's surface; without a surface, every point is inside.
glm::vec4 DepthVector(const bspFog_t& fog)
{
    if (!fog.hasSurface) {
        return {0, 0, 0, 1};
    }
    const orientationr_t& entity = backEnd.entityOrientation;
    const glm::vec3 normal(fog.surface);
    return {normal * entity.axis, glm::dot(entity.origin, normal) - fog.surface.w};
}

} // namespace

void Render_fog()
{
    const bspFog_t* fog = FogOfBatch();
    if (!fog || !gl_fogMorva3Shader) {
        return;
    }
    GLimp_LogComment("--- Render_fog( fogNum = %i, originalBrushNumber = %i ) ---\n", tess.fogNum,
                     fog->originalBrushNumber);

    const bool depthEqual = tess.surfaceShader->fogPass == fogPass_t::DepthEqual;
    GL_State(GLS_SRC_SRC_ALPHA | GLS_DST_ONE_MINUS_SRC_ALPHA | (depthEqual ? GLS_DEPTH_FUNC_EQUAL : 0));

    GLShader_fogMorva3& program = *gl_fogMorva3Shader;
    SetVertexMotionMacros(program);
    program.BindProgram(0);

    const glm::vec4 depthVector = DepthVector(*fog);
    program.SetUniform_FogDistanceVector(DistanceVector(*fog));
    program.SetUniform_FogDepthVector(depthVector);
    program.SetUniform_FogEyeT(glm::dot(depthVector, glm::vec4(backEnd.entityOrientation.viewOrigin, 1)));
    program.SetUniform_Color(fog->color);
    SetTransformUniforms(program);
    SetVertexMotionUniforms(program);
    program.SetUniform_Time(DeformTime());

    GL_BindToUnit(TextureUnit::Fog::COLOR_MAP, tr.fogImage);
    DrawBatch(program);
}
