// The beginning and the end of a frame.
#include "renderer/tr_cmds/frame.h"

#include "core/scope_guard.h"
#include "core/text/strings.h"
#include "renderer/tr_backend/swap.h"
#include "renderer/tr_cmds/queue.h"
#include "renderer/tr_cmds/vis_tests.h"
#include "renderer/tr_common/cvars/cvar_range.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/cvars/frame.h"
#include "renderer/tr_common/cvars/images.h"
#include "renderer/tr_common/cvars/window.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/window_system.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/registry.h"

#include <utility>

namespace {

// Reads and clears the flag in one step, so a change is acted on once. Around this, RE_BeginFrame
// resets the per-frame counters, applies settings that affect drawing and queues the choice of
// buffer, while RE_EndFrame applies window settings, queues the swap, issues the list and moves on
// to the next frame record. Direct OpenGL calls come after R_FinishPendingCommands, which draws
// what is queued and brings the context to the main thread.
bool TakeModified(cvar_t* cvar)
{
    return std::exchange(cvar->modified, false);
}

// Every fragment counts itself in its pixel's stencil value, whether or not it passes the depth test.
void StartCountingOverdraw()
{
    // GL_INCR stops at the highest value the buffer can hold: with 4 bits, a pixel drawn 20 times
    // still reads 15.
    constexpr int FEWEST_STENCIL_BITS = 4;
    constexpr GLuint ALL_BITS = ~0u;
    if (glConfig.stencilBitCount < FEWEST_STENCIL_BITS) {
        Log::Warn("not enough stencil bits to measure overdraw: %d", glConfig.stencilBitCount);
        ri.Cvar_Set("r_measureOverdraw", "0");
        return;
    }
    // Commands queued earlier must be drawn before the stencil state changes under them.
    R_FinishPendingCommands();
    glEnable(GL_STENCIL_TEST);
    glStencilMask(ALL_BITS);
    GL_SetClearStencil(0);
    glStencilFunc(GL_ALWAYS, 0, ALL_BITS);
    glStencilOp(GL_KEEP, GL_INCR, GL_INCR);
}

void ApplyOverdrawSetting()
{
    if (r_measureOverdraw->integer) {
        StartCountingOverdraw();
    } else if (r_measureOverdraw->modified) {
        R_FinishPendingCommands();
        glDisable(GL_STENCIL_TEST);
    }
    // Cleared last, so that a value set by StartCountingOverdraw itself is not taken for a new
    // change in the next frame.
    r_measureOverdraw->modified = false;
}

void ApplyWindowSettings()
{
    if (r_swapInterval->modified) {
        AssertCvarRange(r_swapInterval, -1, 1, true);
        R_FinishPendingCommands();
        GLimp_ApplySwapInterval();
        // Cleared only after the range check, so that a correction made there does not apply the
        // interval a second time.
        r_swapInterval->modified = false;
    }
    if (TakeModified(r_fullscreen)) {
        GLimp_ApplyFullscreen();
    }
    if (TakeModified(r_noBorder)) {
        GLimp_ApplyBorder();
    }
}

void HandOut(int msec, int* output)
{
    if (output) {
        *output = msec;
    }
}

} // namespace

bool R_DrawsToFrontBuffer()
{
    return Str::IsIEqual(r_drawBuffer->string, "GL_FRONT");
}

void RE_BeginFrame()
{
    if (!tr.registered) {
        return;
    }
    GLimp_LogComment("--- RE_BeginFrame ---\n");

    ++tr.frameCount;
    tr.frameSceneNum = 0;
    tr.viewCount = 0;

    ApplyOverdrawSetting();
    if (TakeModified(r_textureMode)) {
        R_FinishPendingCommands();
        GL_TextureMode(r_textureMode->string);
    }
    // While errors are checked, the main thread waits for the render thread in every frame, which
    // takes away much of the gain of running in parallel.
    if (!r_ignoreGLErrors->integer) {
        R_FinishPendingCommands();
        GL_CheckErrors_(__FILE__, __LINE__);
    }

    if (auto* command = AllocateRenderCommand<DrawBufferCommand>()) {
        command->buffer = R_DrawsToFrontBuffer() ? GL_FRONT : GL_BACK;
    }
}

void RE_EndFrame(int* frontEndMsec, int* backEndMsec)
{
    if (!tr.registered) {
        return;
    }
    ApplyWindowSettings();

    {
        // A frame that ends in a drop is over too.
        const Util::ScopeGuard flip([] {
            R_FlipFrameData();
            R_CollectVisTestResults();
        });
        R_QueueSwapBuffers(!R_DrawsToFrontBuffer());
        R_IssueRenderCommands(true);
    }

    // The time is taken and reset even when the caller passes null, so it does not pile up into a
    // later frame's figure.
    HandOut(std::exchange(tr.frontEndMsec, 0), frontEndMsec);
    HandOut(R_TakeBackEndMsec(), backEndMsec);
}
