// Choosing the buffer to draw into, and showing it.
#include "renderer/tr_backend/swap.h"

#include "renderer/gl_shader/programs.h"
#include "renderer/gl_shader/texture_units.h"
#include "renderer/tr_backend/draw_2d.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/batch/generators.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/gl/window_system.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_vbo/stamps.h"

namespace {

// The grid holds 20 * 15 = 300 images; later ones get rows beyond the window.
constexpr int IMAGE_GRID_COLUMNS = 20;
constexpr int IMAGE_GRID_ROWS = 15;

// With this value of r_showImages, an image of FULL_CELL_TEXELS fills its cell and the others are drawn to scale.
constexpr int SHOW_IMAGES_TO_SCALE = 2;
constexpr float FULL_CELL_TEXELS = 512.0f;

// Takes the matrix from glState, so the 2D projection has to be loaded before this call.
void BindPlainTextureProgram()
{
    gl_genericShader->DisableAllMacros();
    gl_genericShader->BindProgram(0);
    gl_genericShader->SetUniform_ColorModulate(colorGen_t::Vertex, alphaGen_t::Vertex);
    gl_genericShader->SetUniform_Color(glm::vec4(0.0f));
    gl_genericShader->SetUniform_TextureMatrix(glm::mat4(1.0f));
    gl_genericShader->SetUniform_ModelViewProjectionMatrix(glState.ModelViewProjection());
}

void DrawImageInGrid(image_t& image, int position)
{
    // Whole-number division: a window of 1280 by 720 has cells of 64 by 48. Position 45 is column
    // 5 of row 2, so its corner is at (320, 96).
    const glm::vec2 cell(glConfig.windowWidth / IMAGE_GRID_COLUMNS, glConfig.windowHeight / IMAGE_GRID_ROWS);
    const glm::vec2 from = cell * glm::vec2(position % IMAGE_GRID_COLUMNS, position / IMAGE_GRID_COLUMNS);
    // Drawn to scale, an image of 256 by 128 takes half the cell's width and a quarter of its
    // height, and one of 1024 reaches over its neighbours.
    const glm::vec2 scale = r_showImages->integer == SHOW_IMAGES_TO_SCALE
                                ? glm::vec2(image.uploadWidth, image.uploadHeight) / FULL_CELL_TEXELS
                                : glm::vec2(1.0f);
    const glm::vec2 to = from + cell * scale;

    GL_Bind(&image);
    Tess_InstantQuad({{{from.x, from.y, 0, 1}, {to.x, from.y, 0, 1}, {to.x, to.y, 0, 1}, {from.x, to.y, 0, 1}}});
}

void RB_ShowImages()
{
    GLimp_LogComment("--- RB_ShowImages ---\n");
    RB_SetGL2D();
    glClear(GL_COLOR_BUFFER_BIT);
    // Waits for the frame's earlier work, so that it does not count in the time measured below.
    // The second glFinish makes sure that the images' own drawing does.
    glFinish();

    BindPlainTextureProgram();
    // The unit is chosen once, since GL_Bind in the loop is not told one.
    GL_SelectTexture(TextureUnit::Generic::COLOR_MAP);

    const int start = ri.Milliseconds();
    int position = 0;
    for (image_t* image : tr.images) {
        DrawImageInGrid(*image, position++);
    }
    glFinish();
    Log::Debug("%i msec to draw all images", ri.Milliseconds() - start);
    GL_CheckErrors();
}

} // namespace

const RenderCommand* DrawBufferCommand::ExecuteSelf() const
{
    GLimp_LogComment("--- DrawBufferCommand::ExecuteSelf ---\n");
    // Only the window's framebuffer has a front and a back, and loading may have left another one bound.
    R_BindNullFBO();
    GL_SetDrawBuffer(buffer);
    // Lets FinishOncePerFrame wait again: the flag is cleared here, once for the frame, and set by
    // the frame's first ClearBufferCommand if r_finish is 0 or 1.
    glState.finishDone = false;
    return CommandAfter(this);
}

const RenderCommand* SwapBuffersCommand::ExecuteSelf() const
{
    // Whatever is still batched has to be drawn before the image grid covers the picture and
    // before the buffers are swapped.
    RB_EndPictureBatch();
    Tess_End();
    if (r_showImages->integer) {
        RB_ShowImages();
    }

    GLimp_LogComment("***************** RB_SwapBuffers *****************\n\n\n");
    if (present) {
        GLimp_Present();
    } else {
        glFlush(); // or a driver may never show what went into the front buffer
    }
    // The next frame starts outside 2D mode, whatever this one ended with.
    backEnd.in2DMode = false;
    return CommandAfter(this);
}
