// The render thread, and the hand-over of command lists and of the OpenGL context between it and the main thread.
//
// A thread releases the context before it signals the other, so the context is never current on both.
#include "sys/sdl_glimp/render_thread.h"

#include "core/error.h"
#include "renderer/tr_cmds/queue.h"
#include "renderer/tr_common/cvars/registration.h"
#include "renderer/tr_common/cvars/renderer_cvar.h"
#include "renderer/tr_common/gl/window_system.h"
#include "renderer/tr_common/globals/globals.h"
#include "sys/sdl_glimp/window.h"

#include <SDL.h>

#include <atomic>
#include <utility>

namespace {

SDL_Thread* renderThread;
SDL_mutex* smpMutex;
SDL_cond* renderCommandsEvent;
SDL_cond* renderCompletedEvent;

// Guarded by smpMutex. An order stays ready until it has been carried out; a null list is the order to stop.
const RenderCommand* smpData;
bool smpDataReady;

std::atomic<bool> renderThreadActive;

class [[nodiscard]] HandOverLock {
public:
    HandOverLock() { SDL_LockMutex(smpMutex); }
    HandOverLock(const HandOverLock&) = delete;
    HandOverLock& operator=(const HandOverLock&) = delete;
    ~HandOverLock() { SDL_UnlockMutex(smpMutex); }
};

const RenderCommand* TakeNextOrder()
{
    const HandOverLock lock;
    smpData = nullptr;
    smpDataReady = false;
    SDL_CondSignal(renderCompletedEvent);
    while (!smpDataReady) {
        SDL_CondWait(renderCommandsEvent, smpMutex);
    }
    return smpData;
}

const RenderCommand* GLimp_RendererSleep()
{
    GLimp_SetContextCurrent(false);
    const RenderCommand* list = TakeNextOrder();
    GLimp_SetContextCurrent(true);
    return list;
}

int GLimp_RenderThreadWrapper(void*)
{
    glConfigLog.Notice("Render thread starting\n");
    threadReadsCvarCopies = true;
    while (const RenderCommand* list = GLimp_RendererSleep()) {
        renderThreadActive = true;
        {
            // The main thread raises it when it next waits here, and then shuts down with this thread asleep.
            const Sys::CarryFatalErrors carried;
            RB_ExecuteRenderCommands(list);
        }
        renderThreadActive = false;
    }
    GLimp_SetContextCurrent(false);
    glConfigLog.Notice("Render thread terminating\n");
    return 0;
}

bool Created(const void* object, const char* failureFormat)
{
    if (!object) {
        glConfigLog.Notice(failureFormat, SDL_GetError());
    }
    return object != nullptr;
}

bool CreateRenderThread()
{
    // Starting counts as an order, so that the main thread can wait for the first sleep, which forgets earlier orders.
    smpDataReady = true;
    return Created(smpMutex = SDL_CreateMutex(), "smpMutex creation failed: %s\n") &&
           Created(renderCommandsEvent = SDL_CreateCond(), "renderCommandsEvent creation failed: %s\n") &&
           Created(renderCompletedEvent = SDL_CreateCond(), "renderCompletedEvent creation failed: %s\n") &&
           Created(renderThread = SDL_CreateThread(GLimp_RenderThreadWrapper, "render thread", nullptr),
                   "SDL_CreateThread() returned %s");
}

} // namespace

void GLimp_SpawnRenderThread()
{
    Log::Notice("Trying SMP acceleration...");
    static bool warned;
    if (!std::exchange(warned, true)) {
        glConfigLog.Warn("You enable r_smp at your own risk!\n");
    }
    if (renderThread) {
        glConfigLog.Notice("Already a render thread? Trying to clean it up...\n");
        GLimp_ShutdownRenderThread();
        GLimp_AcquireContext();
    }

    if (!CreateRenderThread()) {
        GLimp_ShutdownRenderThread();
        Log::Notice("...failed.");
        return;
    }
    GLimp_WaitForRenderThread();
    Log::Notice("...succeeded.");
    glConfig.renderThreadOn = true;
}

void GLimp_ShutdownRenderThread()
{
    if (renderThread) {
        glConfigLog.Notice("Destroying renderer thread...\n");
        GLimp_WaitForRenderThread();
        GLimp_WakeRenderThread(nullptr);
        SDL_WaitThread(std::exchange(renderThread, nullptr), nullptr);
        glConfig.renderThreadOn = false;
    }
    SDL_DestroyMutex(std::exchange(smpMutex, nullptr));
    SDL_DestroyCond(std::exchange(renderCommandsEvent, nullptr));
    SDL_DestroyCond(std::exchange(renderCompletedEvent, nullptr));
    smpDataReady = false;
}

bool GLimp_RenderThreadBusy()
{
    return renderThreadActive;
}

void GLimp_WaitForRenderThread()
{
    const HandOverLock lock;
    while (smpDataReady) {
        SDL_CondWait(renderCompletedEvent, smpMutex);
    }
}

void GLimp_WakeRenderThread(const RenderCommand* list)
{
    if (list) {
        R_CopyCvarsForRenderThread();
    }
    GLimp_SetContextCurrent(false);
    const HandOverLock lock;
    smpData = list;
    smpDataReady = true;
    SDL_CondSignal(renderCommandsEvent);
}

void GLimp_AcquireContext()
{
    GLimp_SetContextCurrent(true);
}
