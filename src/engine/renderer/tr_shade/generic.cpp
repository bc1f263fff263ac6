// The generic stage iterator, which draws the colour of a batch, and the renderer of its unlit stages.
#include "renderer/gl_shader/programs.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_shade/stage_renderers.h"
#include "renderer/tr_shade/stage_steps.h"
#include "renderer/tr_vbo/streaming.h"

namespace {

using StageRenderer = void (*)(const shaderStage_t& stage);

// Null for the stages that draw nothing by themselves, or not with the present settings.
StageRenderer ChooseRenderer(stageType_t type)
{
    // A null result is not an error: DrawStages then skips the draw and goes on with the next
    // stage.
    switch (type) {
    case stageType_t::ColorMap:
        return Render_generic;
    case stageType_t::DiffuseMap:
    case stageType_t::CollapsedPbr:
    case stageType_t::CollapsedPhong:
        // Without either, all light comes from the interactions.
        return r_precomputedLighting->integer || r_vertexLighting->integer ? Render_lightMapping : Render_depthFill;
    // A bare light map takes the lighting program too; SetUpStageMaps gives it a white diffuse
    // map.
    case stageType_t::LightMap:
        return Render_lightMapping;
    case stageType_t::ReflectionMap:
    case stageType_t::CollapsedReflection:
        return r_reflectionMapping->integer ? Render_reflection_CB : nullptr;
    case stageType_t::SkyboxMap:
        return Render_skybox;
    case stageType_t::ScreenMap:
        return Render_screen;
    case stageType_t::PortalMap:
        return Render_portal;
    case stageType_t::HeatHazeMap:
        return r_heatHaze->integer ? Render_heatHaze : nullptr;
    case stageType_t::LiquidMap:
        return Render_liquid;
    default:
        return nullptr;
    }
}

// The condition is tested first, so a stage that is left out costs no computing. The texture
// matrices must be computed before the renderer runs, because it reads them from tess.stageVars,
// where each stage overwrites those of the one before.
void DrawStages()
{
    for (const shaderStage_t* stage : tess.Stages()) {
        if (!IsStageConditionMet(*stage)) {
            continue;
        }
        Tess_ComputeColor(*stage);
        Tess_ComputeTexMatrices(*stage);
        if (const StageRenderer render = ChooseRenderer(stage->type)) {
            render(*stage);
        }
        // Stops after the light map so that later stages do not cover it. Only this loop ends; the
        // caller still draws the fog.
        if (r_showLightMaps->integer && stage->type == stageType_t::LightMap) {
            return;
        }
    }
}

// Reads tess.gpuVertexSprite, so Render_generic must have set it for this stage before the call.
void BindGenericTextures(const shaderStage_t& stage)
{
    GL_BindToUnit(TextureUnit::Generic::COLOR_MAP, AnimatedImage(stage.bundle[BUNDLE_COLOR]));
    if (stage.hasDepthFade || tess.gpuVertexSprite) {
        GL_BindToUnit(TextureUnit::Generic::DEPTH_MAP, tr.currentDepthImage);
    }
    // Only positive values use light tiles; negative ones send the lights to forward-lighting
    // programs, and 0 to neither.
    if (r_dynamicLight->integer > 0) {
        GL_BindToUnit(TextureUnit::Generic::LIGHT_TILES, tr.lighttileRenderImage);
    }
}

} // namespace

// The macros select the permutation, so they are all set before BindProgram. The uniforms go to
// the bound permutation and therefore follow it, and the draw comes last.
void Render_generic(const shaderStage_t& stage)
{
    GLimp_LogComment("--- Render_generic ---\n");
    if (!gl_genericShader) {
        return;
    }
    GLShader_generic& program = *gl_genericShader;
    const bool alphaTested = stage.stateBits & GLS_ALPHA_TEST_MASK;
    const bool depthFade = stage.hasDepthFade && tess.surfaceShader->autoSpriteMode == autoSpriteMode_t::None;
    // Kept in tess because the texture binding below depends on it as well. It is set anew for
    // each stage, since Render_lightMapping may have cleared it for the stage before.
    tess.gpuVertexSprite = UsesVertexSprites();

    GL_State(stage.stateBits);
    SetVertexMotionMacros(program);
    program.SetVertexSprite(tess.gpuVertexSprite);
    program.SetTCGenEnvironment(stage.tcGenEnvironment);
    program.SetTCGenLightmap(stage.tcGenLightmap);
    program.SetDepthFade(depthFade);
    program.SetAlphaTesting(alphaTested);
    program.BindProgram(stage.deformIndex);

    if (tess.gpuVertexSprite || stage.tcGenEnvironment) {
        SetLocalViewUniforms(program);
    }
    if (alphaTested) {
        program.SetUniform_AlphaTest(stage.stateBits);
    }
    if (depthFade) {
        program.SetUniform_DepthScale(stage.depthFadeValue);
    }
    SetColorUniforms(program, stage);
    SetTransformUniforms(program);
    SetVertexMotionUniforms(program);
    program.SetUniform_Time(DeformTime());
    program.SetUniform_TextureMatrix(tess.stageVars.texMatrices[BUNDLE_COLOR]);

    BindGenericTextures(stage);
    DrawBatch(program);
}

void Tess_StageIteratorGeneric()
{
    GLimp_LogComment("--- Tess_StageIteratorGeneric( %s, %i vertices, %i triangles ) ---\n", tess.surfaceShader->name,
                     tess.numVertexes, tess.numIndexes / 3);
    GL_CheckErrors();
    // Streamed vertices must be in their buffers before the first stage draws from them.
    Tess_UpdateVBOsIfStreamed();

    // The object needs its name: an unnamed one would be destroyed at the semicolon, and the
    // material's raster state would not last through the stages and the fog.
    const ScopedMaterialRasterState rasterState;
    DrawStages();
    Render_fog();
}
