// Taking apart what the renderer's start made.
#include "renderer/tr_init/lifecycle.h"
#include "renderer/tr_world/probes.h"

#include "core/error.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/window_system.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_fbo.h"
#include "renderer/tr_font/library.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_init/commands.h"
#include "renderer/tr_shade/program_startup.h"
#include "renderer/tr_vbo/buffers.h"

namespace {

// Shutting down is how the engine recovers from a drop, so another one from the last commands must not stop it.
void FinishLastCommands()
{
    try {
        R_FinishPendingCommands();
    } catch (const Sys::DropErr& drop) {
        Log::Warn(drop.message);
    }
}

void DeleteVisTestQueries()
{
    for (const VisTestQueries& queries : backEnd.visTestQueries) {
        glDeleteQueries(1, &queries.query);
        glDeleteQueries(1, &queries.referenceQuery);
    }
}

// Needs the context still current, so RE_Shutdown runs it before StopOpenGL. It is reached only
// while tr.registered is set, which RE_BeginRegistration does last, after every registry has
// started.
void ReleaseResources()
{
    GL_DisableVertexAttribs();
    R_ShutdownCubeProbes();
    R_ShutdownImages();
    R_ShutdownVBOs();
    R_ShutdownFBOs();
    DeleteVisTestQueries();
}

void StopOpenGL()
{
    // The programs and the vertex array object belong to the context, so both go before
    // GLimp_Shutdown.
    GLSL_ShutdownGPUShaders();
    // Zero unless the context has a core profile. ResetState carries the name over from one start
    // to the next, so it must be zeroed here, or a new context would inherit a name that died with
    // the old one.
    if (backEnd.vertexArrayObject) {
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &backEnd.vertexArrayObject);
        backEnd.vertexArrayObject = 0;
    }

    glConfigLog.Debug("Shutting down OpenGL subsystem");
    ri.IN_Shutdown();
    GLimp_Shutdown();
    // A windowWidth of 0 is what makes the next R_Init open a window instead of keeping the
    // present one.
    glConfig = {};
    glState = {};
    ri.CL_RefTagFree();
}

} // namespace

void RE_Shutdown(bool destroyWindow)
{
    Log::Debug("RE_Shutdown( destroyWindow = %i )", static_cast<int>(destroyWindow));
    R_RemoveCommands();

    if (tr.registered) {
        FinishLastCommands();
        // Cleared before the release, so that a second call skips the resources.
        tr.registered = false;
        ReleaseResources();
    }
    R_ShutdownFrameData();
    R_ShutdownFreeType();
    if (destroyWindow) {
        StopOpenGL();
    }
}
