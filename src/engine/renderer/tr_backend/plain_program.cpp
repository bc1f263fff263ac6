// The generic program at its simplest, for quads that no material describes.
#include "renderer/tr_backend/plain_program.h"

#include "renderer/gl_shader/programs.h"
#include "renderer/tr_shade/stage_steps.h"

// Uniforms are set on the program as it is bound here, so load the matrices for the quad before
// the call.
bool RB_BindPlainProgram(image_t* image)
{
    // Nothing has been bound or changed at this point, so a caller can skip its quad, as
    // CopyToWindow does.
    if (!gl_genericShader) {
        return false;
    }
    GLShader_generic& program = *gl_genericShader;
    program.DisableAllMacros();
    program.BindProgram(0);
    program.SetUniform_ColorModulate(colorGen_t::Constant, alphaGen_t::Constant);
    program.SetUniform_Color(glm::vec4(1));
    program.SetUniform_TextureMatrix(glm::mat4(1));
    SetTransformUniforms(program);
    GL_BindToUnit(TextureUnit::Generic::COLOR_MAP, image);
    return true;
}
