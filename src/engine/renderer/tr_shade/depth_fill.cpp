// The renderer that lays down a lit stage's depth alone, for when all its light comes from interactions.
#include "renderer/gl_shader/programs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_shade/stage_renderers.h"
#include "renderer/tr_shade/stage_steps.h"

// Draws the stage with colour writes off, so that only depth reaches the framebuffer. Macros are
// chosen before the program is bound, and uniforms are set after it. The stage's texture matters
// only for alpha testing, where it decides which pixels leave depth.
void Render_depthFill(const shaderStage_t& stage)
{
    GLimp_LogComment("--- Render_depthFill ---\n");
    if (!gl_genericShader) {
        return;
    }
    GLShader_generic& program = *gl_genericShader;
    const bool alphaTested = stage.stateBits & GLS_ALPHA_TEST_MASK;
    tess.gpuVertexSprite = false;

    // The stage's blending is removed and depth writing forced on, but its other bits stay, so the
    // alpha test still cuts holes.
    GL_State((stage.stateBits & ~GLS_BLEND_MASK) | GLS_NO_COLOR | GLS_DEPTH_WRITE);
    program.DisableAllMacros();
    SetVertexMotionMacros(program);
    program.SetTCGenEnvironment(stage.tcGenEnvironment);
    program.SetTCGenLightmap(stage.tcGenLightmap);
    program.SetAlphaTesting(alphaTested);
    program.BindProgram(stage.deformIndex);

    if (stage.tcGenEnvironment) {
        SetLocalViewUniforms(program);
    }
    if (alphaTested) {
        program.SetUniform_AlphaTest(stage.stateBits);
    }
    program.SetUniform_ColorModulate(colorGen_t::Constant, alphaGen_t::Constant);
    program.SetUniform_Color(glm::vec4(0, 0, 0, 1));
    SetTransformUniforms(program);
    SetVertexMotionUniforms(program);
    program.SetUniform_Time(DeformTime());
    // Texture coordinates matter only to the alpha test; otherwise the identity will do.
    program.SetUniform_TextureMatrix(alphaTested ? tess.stageVars.texMatrices[BUNDLE_COLOR] : glm::mat4(1));

    GL_BindToUnit(TextureUnit::Generic::COLOR_MAP, stage.Image(BUNDLE_COLOR));
    DrawBatch(program);
}
