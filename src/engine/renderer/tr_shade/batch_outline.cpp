// Draws a finished batch once more as lines, in front of everything.
#include "renderer/tr_shade/batch_outline.h"

#include "core/text/color.h"
#include "renderer/gl_shader/programs.h"
#include "renderer/gl_shader/texture_units.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_shade/stage_steps.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_vbo/streaming.h"

namespace {

// After its normal draw, a batch can be drawn again as coloured lines through the generic shader.
// Tess_DrawOutline checks the cvars and the batch, then DrawTris sets up the same vertex motion as
// the real draw so that the lines lie on the moved geometry. The colour shows either the batch's
// number or the kind of buffer it came from.
constexpr int BATCH_COLORS = 8;
constexpr glm::vec4 STREAMED_COLOR(1, 0, 0, 1);
constexpr glm::vec4 STATIC_COLOR(0, 0, 1, 1);
constexpr glm::vec4 UNBUFFERED_COLOR(1, 1, 1, 1);

bool OutlineWanted()
{
    const stageIterator_t iterator = tess.stageIteratorFunc;
    // Shadow fills and debug geometry never get an outline, whatever the cvars say.
    if (iterator == Tess_StageIteratorShadowFill || iterator == Tess_StageIteratorDebug) {
        return false;
    }
    return r_showTris->integer || r_showBatches->integer ||
           (r_showLightBatches->integer && iterator == Tess_StageIteratorLighting);
}

glm::vec4 OutlineColor()
{
    if (r_showBatches->integer || r_showLightBatches->integer) {
        // Tess_End has already counted this batch, so neighbouring batches differ in colour. Eight
        // colours take turns: batch 11 gets entry 3.
        const Color::Color color = Color::g_color_table[std::abs(backEnd.counters.batches % BATCH_COLORS)];
        return {color.red, color.green, color.blue, color.alpha};
    }
    if (!glState.currentVertexBuffer) {
        return UNBUFFERED_COLOR;
    }
    return glState.currentVertexBuffer == tess.dynamicVBO ? STREAMED_COLOR : STATIC_COLOR;
}

void DrawTris(GLShader_generic& program)
{
    GLimp_LogComment("--- DrawTris ---\n");

    // This is set before the macros and uniforms that depend on it.
    tess.gpuVertexSprite = UsesVertexSprites();
    program.DisableAllMacros();
    SetVertexMotionMacros(program);
    program.SetVertexSprite(tess.gpuVertexSprite);
    // The first stage's deform stands for the whole batch; without stages, 0 is used.
    program.BindProgram(tess.numStages > 0 ? tess.stages[0]->deformIndex : 0);

    GL_State(GLS_DEPTH_WRITE | GLS_LINE_MODE);
    program.SetUniform_Color(OutlineColor());
    program.SetUniform_ColorModulate(colorGen_t::Constant, alphaGen_t::Constant);
    SetTransformUniforms(program);
    SetVertexMotionUniforms(program);
    program.SetUniform_Time(DeformTime());
    // A white texture leaves the constant colour unchanged.
    GL_BindToUnit(TextureUnit::Generic::COLOR_MAP, tr.whiteImage);
    program.SetUniform_TextureMatrix(tess.stageVars.texMatrices[0]);

    // Every line lands on the nearest depth, which puts it in front of the scene. The full range
    // must come back afterwards, or all later draws would be flattened too.
    glDepthRange(0.0, 0.0);
    DrawBatch(program);
    glDepthRange(0.0, 1.0);
}

} // namespace

void Tess_DrawOutline()
{
    if (OutlineWanted() && gl_genericShader && tess.surfaceShader && !tess.IsEmpty()) {
        Tess_UpdateVBOsIfStreamed();
        DrawTris(*gl_genericShader);
    }
}
