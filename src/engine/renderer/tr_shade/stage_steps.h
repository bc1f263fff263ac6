// The steps that the stage iterators and the stage renderers share.
//
// A stage renderer goes: GL_State, macros, BindProgram, uniforms, textures, DrawBatch.
#pragma once

#include <span>

#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_shade_calc/shade_calc.h"
#include "renderer/tr_shader/shader.h"

class GLShader;

// Sets the culling and the polygon offset of the batch's material; the offset lasts until the scope ends.
class [[nodiscard]] ScopedMaterialRasterState {
public:
    ScopedMaterialRasterState();
    ScopedMaterialRasterState(const ScopedMaterialRasterState&) = delete;
    ScopedMaterialRasterState& operator=(const ScopedMaterialRasterState&) = delete;
    ~ScopedMaterialRasterState();

private:
    bool polygonOffset;
};

// Whether the stage's "if" lets it be drawn now: anything but 0 and NaN does.
bool IsStageConditionMet(const shaderStage_t& stage);

// The bundle's frame for the scene's time.
image_t* AnimatedImage(const textureBundle_t& bundle);

// For u_Time: the scene's time, counted from the active entity's material time.
float DeformTime();

// Where probes are looked up for the batch: at the active entity, or at the viewer for the world.
glm::vec3 ReflectionPosition();

// Whether the batch is skinned by the vertex program.
bool UsesVertexSkinning();

// Whether the batch's quads are sprites. A skinned or animated batch never is: no program does both.
bool UsesVertexSprites();

// For u_Bones.
std::span<const glm::vec4> BatchBones();

// Enables the attributes of the bound program and draws the batch with it.
void DrawBatch(const GLShader& program);

// Before the bind: USE_VERTEX_SKINNING and USE_VERTEX_ANIMATION.
template <typename Program>
void SetVertexMotionMacros(Program& program)
{
    program.SetVertexSkinning(UsesVertexSkinning());
    program.SetVertexAnimation(tess.gpuVertexAnimation);
}

// u_Bones and u_VertexInterpolation, as far as those macros are on.
template <typename Program>
void SetVertexMotionUniforms(Program& program)
{
    if (UsesVertexSkinning()) {
        program.SetUniform_Bones(BatchBones());
    }
    if (tess.gpuVertexAnimation) {
        program.SetUniform_VertexInterpolation(glState.frameLerp);
    }
}

template <typename Program>
void SetTransformUniforms(Program& program)
{
    program.SetUniform_ModelMatrix(backEnd.entityOrientation.transformMatrix);
    program.SetUniform_ModelViewProjectionMatrix(glState.ModelViewProjection());
}

// The viewer in the entity's space, for sprites and environment coordinates.
template <typename Program>
void SetLocalViewUniforms(Program& program)
{
    program.SetUniform_ViewOrigin(backEnd.entityOrientation.viewOrigin);
    program.SetUniform_ViewUp(backEnd.entityOrientation.axis[2]);
}

// The computed colour, and the share of the vertex colour that the stage's generators ask for.
template <typename Program>
void SetColorUniforms(Program& program, const shaderStage_t& stage)
{
    const bool vertexColor = stage.rgbGen == colorGen_t::Vertex || stage.rgbGen == colorGen_t::OneMinusVertex;
    const bool vertexAlpha = stage.alphaGen == alphaGen_t::Vertex || stage.alphaGen == alphaGen_t::OneMinusVertex;
    program.SetUniform_ColorModulate(vertexColor ? stage.rgbGen : colorGen_t::Constant,
                                     vertexAlpha ? stage.alphaGen : alphaGen_t::Constant);
    program.SetUniform_Color(tess.stageVars.color);
}

// Before the bind: USE_HEIGHTMAP_IN_NORMALMAP and USE_RELIEF_MAPPING.
template <typename Program>
void SetReliefMacros(Program& program, const shaderStage_t& stage)
{
    program.SetHeightMapInNormalMap(stage.hasHeightMapInNormalMap);
    program.SetReliefMapping(stage.enableReliefMapping);
}

// With relief mapping: its two uniforms, and the height map unless that lies in the normal map.
template <typename Program>
void SetUpRelief(Program& program, const shaderStage_t& stage, int heightMapUnit)
{
    if (!stage.enableReliefMapping) {
        return;
    }
    const shader_t& material = *tess.surfaceShader;
    const float materialScale = material.reliefDepthScale == 0 ? 1 : material.reliefDepthScale;
    program.SetUniform_ReliefDepthScale(RB_EvalExpression(stage.depthScaleExp, r_reliefDepthScale->value) *
                                        materialScale);
    program.SetUniform_ReliefOffsetBias(material.reliefDepthOffset);
    if (!stage.hasHeightMapInNormalMap) {
        GL_BindToUnit(heightMapUnit, stage.Image(BUNDLE_HEIGHT));
    }
}

// With normal mapping: u_NormalScale.
template <typename Program>
void SetNormalScale(Program& program, const shaderStage_t& stage)
{
    if (stage.enableNormalMapping) {
        const float intensity = RB_EvalExpression(stage.normalIntensityExp, 1);
        program.SetUniform_NormalScale(stage.normalScale * glm::vec3(intensity, intensity, r_normalScale->value));
    }
}

// With specular mapping: u_SpecularExponent, as the range and its lower end.
template <typename Program>
void SetSpecularExponent(Program& program, const shaderStage_t& stage)
{
    if (stage.enableSpecularMapping) {
        const float lowest = RB_EvalExpression(stage.specularExponentMinExp, r_specularExponentMin->value);
        const float highest = RB_EvalExpression(stage.specularExponentMaxExp, r_specularExponentMax->value);
        program.SetUniform_SpecularExponent(glm::vec2(highest - lowest, lowest));
    }
}
