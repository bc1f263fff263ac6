// What the renderer needs from the system: a window with an OpenGL context, and a thread to draw on.
// sys/sdl_glimp provides it. Main thread only, unless noted.
#pragma once

#include "core/log/log.h"

class RenderCommand;

// For all that concerns the window, the context and their capabilities.
extern const Log::Logger glConfigLog;

// How the size in use is stored in r_customwidth and r_customheight.
enum class SizeRecord {
    Saved,
    ThisRunOnly, // the start's fallback, which must not take the place of the player's own size
};

// What came of a request for a window: unlike a plain yes or no, it tells start-up how far the request got, so that its
// fallback names only the settings that were refused.
enum class WindowStart {
    Opened,
    SizeRefused, // an unknown mode or too large a window, refused before any driver was asked
    Failed,      // no window or no context for the request, too old an OpenGL, or no video at all
};

// Opens the window, or replaces it, and leaves its context current with the extension loader ready. Fills the window's
// part of glConfig.
WindowStart GLimp_StartDriverAndSetMode(int mode, bool fullscreen, bool noBorder,
                                        SizeRecord sizeRecord = SizeRecord::Saved);

// Stops the render thread, destroys context and window, and leaves the video system. Each only if it exists.
void GLimp_Shutdown();

// For IN_Init.
void* GLimp_Window();

// Whether the context is current on the calling thread, whichever that is.
bool GLimp_HoldsContext();

// Shows what was drawn. On the thread that holds the context.
void GLimp_Present();

// Each applies the cvar of its name to the window. The first needs the context.
void GLimp_ApplySwapInterval();
void GLimp_ApplyFullscreen();
void GLimp_ApplyBorder();

// The command "minimize".
void GLimp_Minimize();

// Starts the render thread and, when that works, sets glConfig.renderThreadOn. The caller keeps the context.
void GLimp_SpawnRenderThread();

// The rest needs a render thread.
bool GLimp_RenderThreadBusy();
void GLimp_WaitForRenderThread();

// Gives the idle thread the context and a list for RB_ExecuteRenderCommands.
void GLimp_WakeRenderThread(const RenderCommand* list);

// Takes the context back from the idle thread.
void GLimp_AcquireContext();
