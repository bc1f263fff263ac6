// Draws a batch into the shadow map of the active light.
#include "core/text/color.h"
#include "renderer/gl_shader/programs.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_shade/stage_steps.h"
#include "renderer/tr_shader/shadow_casters.h"
#include "renderer/tr_vbo/streaming.h"

#include <algorithm>

namespace {

constexpr int BATCH_COLORS = 8;

void Render_shadowFill(const shaderStage_t& stage)
{
    GLimp_LogComment("--- Render_shadowFill ---\n");
    if (!gl_shadowFillShader) {
        return;
    }
    GLShader_shadowFill& program = *gl_shadowFillShader;
    const trRefLight_t& light = *backEnd.activeLight;
    const bool alphaTested = stage.stateBits & GLS_ALPHA_TEST_MASK;

    // The stage's own depth state counts on the view's depth pass. A shadow map has none, and the nearest must win.
    GL_State((stage.stateBits & GLS_ALPHA_TEST_MASK) | GLS_DEPTH_WRITE);
    SetVertexMotionMacros(program);
    program.SetLightDirectional(light.rlType == RL_DIRECTIONAL);
    program.BindProgram(stage.deformIndex);

    if (r_debugShadowMaps->integer) {
        const Color::Color color = Color::g_color_table[std::abs(backEnd.counters.batches % BATCH_COLORS)];
        program.SetUniform_Color({color.red, color.green, color.blue, color.alpha});
    }
    program.SetUniform_AlphaTest(stage.stateBits);
    if (light.rlType != RL_DIRECTIONAL) {
        program.SetUniform_LightOrigin(light.worldOrigin);
        program.SetUniform_LightRadius(light.boundingRadius);
    }
    SetTransformUniforms(program);
    SetVertexMotionUniforms(program);
    program.SetUniform_Time(DeformTime());

    if (alphaTested) {
        program.SetUniform_TextureMatrix(tess.stageVars.texMatrices[BUNDLE_COLOR]);
    }
    GL_BindToUnit(TextureUnit::ShadowFill::COLOR_MAP, alphaTested ? stage.Image(BUNDLE_COLOR) : tr.whiteImage);
    DrawBatch(program);
}

} // namespace

void Tess_StageIteratorShadowFill()
{
    GLimp_LogComment("--- Tess_StageIteratorShadowFill( %s, %i vertices, %i triangles ) ---\n",
                     tess.surfaceShader->name, tess.numVertexes, tess.numIndexes / 3);
    GL_CheckErrors();
    Tess_UpdateVBOsIfStreamed();

    const ScopedMaterialRasterState rasterState;
    // The sun shines from beyond the world, and a map has only the inner faces of its rooms: a roof keeps it out with
    // the side that faces away from it.
    if (backEnd.activeLight->rlType == RL_DIRECTIONAL) {
        GL_Cull(CULL_TWO_SIDED);
    }
    for (const shaderStage_t* stage : tess.Stages()) {
        if (CastsShadow(*stage, *tess.surfaceShader) && IsStageConditionMet(*stage)) {
            Tess_ComputeTexMatrices(*stage);
            Render_shadowFill(*stage);
        }
    }
}
