// Brings a scene's picture from the main framebuffer into the window.
#include "renderer/tr_backend/post_process.h"

#include "renderer/gl_shader/programs.h"
#include "renderer/tr_backend/plain_program.h"
#include "renderer/tr_common/cvars/post_process.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shade/screen_space.h"
#include "renderer/tr_vbo/stamps.h"

namespace {

// Looks the index up on each call, so after RB_FXAA has flipped it this is the smoothed image.
image_t* CurrentImage()
{
    return tr.currentRenderImage[backEnd.mainFramebufferIndex];
}

void RB_FXAA()
{
    GLimp_LogComment("--- RB_FXAA ---\n");
    if (!r_FXAA->integer || !gl_fxaaShader) {
        return;
    }
    // The source is bound before the index flips, because a pass cannot read the image it draws
    // into. From index 0 it reads image 0 and draws into framebuffer 1, and the index stays 1 for
    // the pass that follows.
    GL_BindToUnit(TextureUnit::Filter::COLOR_MAP, CurrentImage());
    backEnd.mainFramebufferIndex = 1 - backEnd.mainFramebufferIndex;
    R_BindFBO(tr.mainFBO[backEnd.mainFramebufferIndex]);
    gl_fxaaShader->BindProgram(0);
    Tess_InstantQuad(CLIP_SPACE.Corners());
}

void RB_CameraPostFX()
{
    GLimp_LogComment("--- RB_CameraPostFX ---\n");
    if (!gl_cameraEffectsShader) {
        return;
    }
    // Has to live until the quad is drawn: the matrix uniform below is read from glState while the
    // pixel projection is loaded, and the corners are in pixels.
    const ScopedMatrices pixels = RB_PushPixelProjection();
    GLShader_cameraEffects& program = *gl_cameraEffectsShader;
    program.BindProgram(0);
    program.SetUniform_ColorModulate(backEnd.view.gradingWeights);
    program.SetUniform_ModelViewProjectionMatrix(glState.ModelViewProjection());
    program.SetUniform_InverseGamma(1 / r_gamma->value);

    R_BindNullFBO();
    GL_BindToUnit(TextureUnit::CameraEffects::CURRENT_MAP, CurrentImage());
    GL_BindToUnit(TextureUnit::CameraEffects::COLOR_MAP, tr.colorGradeImage);
    Tess_InstantQuad(backEnd.view.viewportCorners);
}

// The quad is as large as the image, and the viewport cuts the scene out of it.
void CopyToWindow()
{
    const ScopedMatrices pixels = RB_PushPixelProjection();
    R_BindNullFBO();
    if (RB_BindPlainProgram(CurrentImage())) {
        Tess_InstantQuad(ScreenRect{0, 0, glConfig.windowWidth, glConfig.windowHeight}.Corners());
    }
}

void ReadBackPixels(const trRefdef_t& scene, const ScreenRect& viewport)
{
    // Reads whichever framebuffer is bound, which is the window's after either path that draws
    // there. The target has to hold four bytes for each pixel of its width times height.
    glReadPixels(viewport.x, viewport.y, scene.pixelTargetWidth, scene.pixelTargetHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                 scene.pixelTarget);
    const size_t size = R_ImageLevelSize(0, scene.pixelTargetWidth, scene.pixelTargetHeight);
    // Makes the picture opaque whatever alpha was drawn. For two pixels, 8 bytes, it writes
    // offsets 3 and 7.
    for (size_t alpha = RGBA_TEXEL_SIZE - 1; alpha < size; alpha += RGBA_TEXEL_SIZE) {
        scene.pixelTarget[alpha] = UINT8_MAX;
    }
}

} // namespace

const RenderCommand* RenderPostProcessCommand::ExecuteSelf() const
{
    GLimp_LogComment("--- RenderPostProcessCommand::ExecuteSelf ---\n");
    RB_LoadView(*this);
    backEnd.numTiledLights = 0;
    SetViewportAndScissor();
    GL_State(GLS_DEPTH_TEST_OFF);
    GL_Cull(CULL_TWO_SIDED);

    // Such a scene began with a copy of the window behind it, so filtering or grading here would
    // change that background along with the model.
    if (scene.flags & RDF_NOWORLDMODEL) {
        CopyToWindow();
    } else {
        RB_FXAA();
        RB_CameraPostFX();
    }
    if (scene.pixelTarget) {
        ReadBackPixels(scene, view.viewport);
    }
    GL_CheckErrors();
    return CommandAfter(this);
}
