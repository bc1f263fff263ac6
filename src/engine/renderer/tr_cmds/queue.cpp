// Filling the command list, and running it here or on the render thread.
#include "renderer/tr_cmds/queue.h"

#include "core/error.h"
#include "core/scope_guard.h"
#include "renderer/gl_shader/base.h"
#include "renderer/tr_backend/draw_2d.h"
#include "renderer/tr_backend/swap.h"
#include "renderer/tr_cmds/speeds.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/cvars/frame.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/window_system.h"
#include "renderer/tr_common/globals/tr.h"

#include <exception>
#include <utility>

namespace {

struct EndOfListCommand final : RenderCommand {
    const RenderCommand* ExecuteSelf() const override { return nullptr; }
};

struct RenderFinishCommand final : RenderCommand {
    const RenderCommand* ExecuteSelf() const override
    {
        glFinish();
        return CommandAfter(this);
    }
};

constexpr size_t CLOSING_RESERVE = sizeof(SwapBuffersCommand) + sizeof(EndOfListCommand);

thread_local bool executingCommands;

// What ended the last list early. The main thread reads it only while the render thread is idle.
std::exception_ptr listError;

// With a render thread, the main thread's copy of the back end's time.
int finishedListMsec;

void* TakeStorage(size_t size)
{
    RenderCommandBuffer& buffer = R_CurrentFrameData().commands;
    return buffer.bytes + std::exchange(buffer.used, buffer.used + size);
}

// Null when nothing was queued. The list stays intact until the next command is written.
const RenderCommand* CloseList()
{
    RenderCommandBuffer& buffer = R_CurrentFrameData().commands;
    if (buffer.used == 0) {
        return nullptr;
    }
    new (TakeStorage(sizeof(EndOfListCommand))) EndOfListCommand();
    buffer.used = 0;
    return std::launder(reinterpret_cast<const RenderCommand*>(buffer.bytes));
}

// A command that failed has left the batch half built and OpenGL in the state of some pass.
void ResetBackEnd()
{
    RB_DiscardPictureBatch();
    Tess_Clear();
    GL_SetDefaultState();
    backEnd.in2DMode = false;
}

// The render thread must be idle. When this throws, the caller holds the context and nothing is queued.
void RaiseListError()
{
    if (!listError) {
        return;
    }
    const std::exception_ptr error = std::exchange(listError, nullptr);
    if (glConfig.renderThreadOn) {
        GLimp_AcquireContext();
    }
    ResetBackEnd();
    try {
        std::rethrow_exception(error);
    } catch (const ShaderException& failure) {
        // Deforms that do not build fall back in BindProgram; what comes here is a built-in program that fails.
        Sys::Error(failure.what());
    } catch (const Sys::FatalErr& fatal) {
        Sys::RaiseCarriedError(fatal);
    }
}

void WaitForRenderThread()
{
    GLimp_WaitForRenderThread();
    finishedListMsec = backEnd.counters.backEndMsec;
    RaiseListError();
}

} // namespace

void* R_GetCommandStorage(size_t size)
{
    if (!backEndData[0] || R_CurrentFrameData().commands.used + size + CLOSING_RESERVE > MAX_RENDER_COMMAND_BYTES) {
        return nullptr;
    }
    return TakeStorage(size);
}

void R_QueueSwapBuffers(bool present)
{
    auto* command = new (TakeStorage(sizeof(SwapBuffersCommand))) SwapBuffersCommand();
    command->present = present;
}

void RB_ExecuteRenderCommands(const RenderCommand* list)
{
    GLimp_LogComment("--- RB_ExecuteRenderCommands ---\n");
    const Util::ScopedValue executing(executingCommands, true);
    const int start = ri.Milliseconds();
    try {
        for (const RenderCommand* command = list; command;) {
            command = command->ExecuteSelf();
        }
    } catch (...) {
        listError = std::current_exception();
    }
    backEnd.counters.backEndMsec = ri.Milliseconds() - start;
}

void R_IssueRenderCommands(bool runPerformanceCounters)
{
    const RenderCommand* list = CloseList();

    if (glConfig.renderThreadOn) {
        if (r_showSmp->integer) {
            Log::Notice(GLimp_RenderThreadBusy() ? "R" : ".");
        }
        WaitForRenderThread();
    }
    if (runPerformanceCounters) {
        R_PerformanceCounters();
    }
    if (!list || r_skipBackEnd->integer) {
        return;
    }

    backEnd.frameRecordIndex = tr.frameRecordIndex;
    backEnd.frameCount = tr.frameCount;
    if (glConfig.renderThreadOn) {
        GLimp_WakeRenderThread(list);
    } else {
        RB_ExecuteRenderCommands(list);
        RaiseListError();
    }
}

void R_FinishPendingCommands()
{
    if (executingCommands || !tr.registered) {
        return;
    }
    R_IssueRenderCommands(false);
    if (glConfig.renderThreadOn) {
        WaitForRenderThread();
        GLimp_AcquireContext();
    }

    // Drawing the batch counts as executing, so that nothing it calls waits in turn.
    const Util::ScopedValue executing(executingCommands, true);
    Util::ScopeGuard recover(ResetBackEnd);
    RB_EndPictureBatch();
    recover.Dismiss();
}

int R_TakeBackEndMsec()
{
    return std::exchange(glConfig.renderThreadOn ? finishedListMsec : backEnd.counters.backEndMsec, 0);
}

void RE_Finish()
{
    Log::Notice("RE_Finish\n");
    AllocateRenderCommand<RenderFinishCommand>();
}
