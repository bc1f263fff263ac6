// Adds the active light to a batch: one draw for each pair of a lit stage and an attenuation stage of the light.
#include "renderer/gl_shader/programs.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_shade/light_shadow_maps.h"
#include "renderer/tr_shade/stage_steps.h"
#include "renderer/tr_vbo/streaming.h"

namespace {

namespace Unit = TextureUnit::ForwardLighting;

// What one draw needs. It holds references only, so it must not outlive the light and stages it
// was built from; LightStage makes one for each call.
struct LightPass {
    const trRefLight_t& light;
    const shaderStage_t& stage;       // of the surface
    const shaderStage_t& attenuation; // of the light, across its axis
    // Decided once, so that the program variant, the uniforms and the bound maps cannot disagree.
    bool shadowed;
};

// All that the three programs have in common.
template <typename Program>
void BindAndSetUp(Program& program, const LightPass& pass, std::span<const int> mapResolutions)
{
    const shaderStage_t& stage = pass.stage;
    SetVertexMotionMacros(program);
    SetReliefMacros(program, stage);
    program.SetShadowing(pass.shadowed);
    // Macros select the variant and so come before this line; uniforms are set on the bound
    // variant and so come after it.
    program.BindProgram(stage.deformIndex);

    SetColorUniforms(program, stage);
    program.SetUniform_AlphaTest(stage.stateBits);
    program.SetUniform_ViewOrigin(backEnd.view.orientation.origin);
    // By now this is the colour of the light's attenuation stage, since LightStage computes it
    // just before the pass.
    program.SetUniform_LightColor(tess.stageVars.color);
    program.SetUniform_LightRadius(pass.light.boundingRadius);
    program.SetUniform_LightScale(pass.light.scale);
    program.SetUniform_LightWrapAround(RB_EvalExpression(stage.wrapAroundLightingExp, 0));
    program.SetUniform_LightAttenuationMatrix(pass.light.finalAttenuationMatrix);
    if (pass.shadowed) {
        // The size of one texel as a fraction of the map: a resolution of 1024 gives about
        // 0.00098. The shadow detail must be a valid index into the resolutions given by the
        // caller.
        program.SetUniform_ShadowTexelSize(1.0f / static_cast<float>(mapResolutions[pass.light.shadowDetail]));
        program.SetUniform_ShadowBlur(r_shadowBlur->value);
    }
    SetTransformUniforms(program);
    SetVertexMotionUniforms(program);
    program.SetUniform_Time(DeformTime());

    // These matrices belong to the surface stage. LightStage computes them once, and they hold for
    // all attenuation stages that follow.
    program.SetUniform_TextureMatrix(tess.stageVars.texMatrices[BUNDLE_COLOR]);
    GL_BindToUnit(Unit::DIFFUSE_MAP, stage.Image(BUNDLE_COLOR));
    GL_BindToUnit(Unit::NORMAL_MAP, stage.Image(BUNDLE_NORMAL));
    GL_BindToUnit(Unit::MATERIAL_MAP, stage.Image(BUNDLE_MATERIAL));
    SetUpRelief(program, stage, Unit::HEIGHT_MAP);
    SetNormalScale(program, stage);
    SetSpecularExponent(program, stage);
}

// The same for the two kinds of light that have a place. The maps are listed by level of detail.
template <typename Program>
void SetUpLocalLight(Program& program, const LightPass& pass, std::span<image_t* const> shadowMaps,
                     std::span<image_t* const> clipMaps)
{
    BindAndSetUp(program, pass, shadowMapResolutions);
    program.SetUniform_LightOrigin(pass.light.worldOrigin);
    // The falloff across the axis comes from the attenuation stage of this pass, the falloff along
    // it from stage 0 of the light shader, which is why that stage must exist.
    GL_BindToUnit(Unit::ATTENUATION_MAP_XY, AnimatedImage(pass.attenuation.bundle[BUNDLE_COLOR]));
    GL_BindToUnit(Unit::ATTENUATION_MAP_Z, AnimatedImage(tess.lightShader->stages[0]->bundle[BUNDLE_COLOR]));
    GL_BindToUnit(Unit::RANDOM_MAP, tr.randomNormalsImage);
    if (pass.shadowed) {
        // Both maps are picked by the same level of detail that gave the texel size.
        GL_BindToUnit(Unit::SHADOW_MAP, shadowMaps[pass.light.shadowDetail]);
        GL_BindToUnit(Unit::SHADOW_CLIP_MAP, clipMaps[pass.light.shadowDetail]);
    }
}

void Render_forwardLighting_DBS_omni(GLShader_forwardLighting_omniXYZ& program, const LightPass& pass)
{
    GLimp_LogComment("--- Render_forwardLighting_DBS_omni ---\n");
    SetUpLocalLight(program, pass, tr.shadowCubeImage, tr.shadowClipCubeImage);
    DrawBatch(program);
}

void Render_forwardLighting_DBS_proj(GLShader_forwardLighting_projXYZ& program, const LightPass& pass)
{
    GLimp_LogComment("--- Render_forwardLighting_DBS_proj ---\n");
    SetUpLocalLight(program, pass, tr.shadowMapImage, tr.shadowClipMapImage);
    // Only projected lights need the matrices to look up a flat shadow map; the omni light's cube
    // map is used without them.
    if (pass.shadowed) {
        program.SetUniform_ShadowMatrix(pass.light.shadowMatrices);
    }
    DrawBatch(program);
}

// The sun has a direction but no place, so it gets no attenuation maps and takes its resolutions
// from a list of its own. Its shadow maps split the view by distance, one for each range.
void Render_forwardLighting_DBS_directional(GLShader_forwardLighting_directionalSun& program, const LightPass& pass)
{
    GLimp_LogComment("--- Render_forwardLighting_DBS_directional ---\n");
    BindAndSetUp(program, pass, sunShadowMapResolutions);
    program.SetUniform_LightDir(tr.sunDirection);
    program.SetUniform_ViewMatrix(backEnd.view.world.viewMatrix);
    if (pass.shadowed) {
        const auto& distances = backEnd.view.shadowSplitDistances;
        program.SetUniform_ShadowMatrix(pass.light.shadowMatricesBiased);
        program.SetUniform_ShadowParallelSplitDistances({distances[0], distances[1], distances[2], distances[3]});
        // The units for the splits are consecutive, so split 2 goes to SHADOW_MAP0 + 2. Splits
        // that the light does not use are left unbound.
        for (int split = 0; split < RB_CountShadowMaps(pass.light); ++split) {
            GL_BindToUnit(TextureUnit::Sun::SHADOW_MAP0 + split, tr.sunShadowMapImage[split]);
            GL_BindToUnit(TextureUnit::Sun::SHADOW_CLIP_MAP0 + split, tr.sunShadowClipMapImage[split]);
        }
    }
    DrawBatch(program);
}

// A light whose program is not loaded adds nothing to the batch.
void RenderLightPass(const LightPass& pass)
{
    if (pass.light.rlType == RL_OMNI && gl_forwardLightingShader_omniXYZ) {
        Render_forwardLighting_DBS_omni(*gl_forwardLightingShader_omniXYZ, pass);
    } else if (pass.light.rlType == RL_PROJ && gl_forwardLightingShader_projXYZ) {
        Render_forwardLighting_DBS_proj(*gl_forwardLightingShader_projXYZ, pass);
    } else if (pass.light.rlType == RL_DIRECTIONAL && gl_forwardLightingShader_directionalSun) {
        Render_forwardLighting_DBS_directional(*gl_forwardLightingShader_directionalSun, pass);
    }
}

void R_ComputeFinalAttenuation(const shaderStage_t& attenuation, trRefLight_t& light)
{
    GLimp_LogComment("--- R_ComputeFinalAttenuation ---\n");
    // The right-hand matrix applies first: a point is taken into the light's texture space, and
    // only then moved by the stage's own texture animation. The result overwrites that of the
    // previous attenuation stage.
    light.finalAttenuationMatrix = RB_CalcTexMatrix(attenuation.bundle[BUNDLE_COLOR]) * light.attenuationMatrix;
}

bool ReceivesLight(const shaderStage_t& stage)
{
    return stage.type == stageType_t::DiffuseMap || stage.type == stageType_t::CollapsedPbr ||
           stage.type == stageType_t::CollapsedPhong;
}

// Draws the surface stage once for each active attenuation stage. The colour and the final matrix
// live in shared state, so both have to be computed anew before each pass.
void LightStage(const shaderStage_t& stage, trRefLight_t& light)
{
    Tess_ComputeTexMatrices(stage);
    // Stage 0 is skipped as it holds the falloff along the axis. A light shader with 3 stages
    // therefore gives at most 2 draws.
    for (int i = 1; i < tess.lightShader->numStages; ++i) {
        const shaderStage_t& attenuation = *tess.lightShader->stages[i];
        if (attenuation.type == stageType_t::AttenuationMapXY && IsStageConditionMet(attenuation)) {
            Tess_ComputeColor(attenuation);
            R_ComputeFinalAttenuation(attenuation, light);
            RenderLightPass({light, stage, attenuation, RB_HasShadowMaps(light)});
        }
    }
}

uint32_t LightingState(const trRefLight_t& light)
{
    if (light.inverseShadows) {
        // The target is multiplied by one minus the light: 0.8 under a light of 0.25 becomes 0.6,
        // so the light darkens.
        return GLS_SRC_ZERO | GLS_DST_ONE_MINUS_SRC_COLOR;
    }
    // Light is added to what is there: 0.5 and 0.25 make 0.75. Opaque surfaces have their depth
    // laid down already, so the equal test lights just the visible pixels; later sorts cannot
    // count on that and use less or equal.
    const bool opaque = tess.surfaceShader->sort <= SS_OPAQUE;
    return GLS_SRC_ONE | GLS_DST_ONE | (opaque ? GLS_DEPTH_FUNC_EQUAL : GLS_DEPTH_FUNC_LEQUAL);
}

} // namespace

// Needs an active light as well as a surface and a light shader in tess. The light is taken as
// mutable because each attenuation stage rewrites its final matrix.
void Tess_StageIteratorLighting()
{
    GLimp_LogComment("--- Tess_StageIteratorLighting( %s, %s, %i vertices, %i triangles ) ---\n",
                     tess.surfaceShader->name, tess.lightShader->name, tess.numVertexes, tess.numIndexes / 3);
    trRefLight_t& light = *backEnd.activeLight;
    // One upload serves all the draws below, which change only programs, uniforms and textures.
    Tess_UpdateVBOsIfStreamed();
    GL_State(LightingState(light));
    // This lives until the function returns, so it covers every draw of the loop.
    const ScopedMaterialRasterState rasterState;
    GL_CheckErrors();

    for (const shaderStage_t* stage : tess.Stages()) {
        if (ReceivesLight(*stage) && IsStageConditionMet(*stage)) {
            LightStage(*stage, light);
        }
    }
}
