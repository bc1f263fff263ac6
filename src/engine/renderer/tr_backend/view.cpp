// Clearing a scene, and the order of the passes that draw a view.
#include "renderer/tr_backend/view.h"

#include "renderer/tr_backend/debug_utils.h"
#include "renderer/tr_backend/draw_2d.h"
#include "renderer/tr_backend/draw_surfs.h"
#include "renderer/tr_backend/lights/interactions.h"
#include "renderer/tr_backend/lights/tiles.h"
#include "renderer/tr_backend/screen_effects.h"
#include "renderer/tr_backend/vis_queries.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/cvars/frame.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/cvars/post_process.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/frame/speeds_report.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/scene/shadow_mode.h"
#include "renderer/tr_shade/screen_space.h"

#include <algorithm>

namespace {

// The whole viewport will be copied back, and a model in a menu must not wipe out what lies behind it.
void TakeBackgroundFromWindow()
{
    // The copy reads the bound framebuffer, so the window's is bound first. SetUpDrawing switches
    // to the main one afterwards.
    R_BindNullFBO();
    RB_CopyToImage(*tr.currentRenderImage[backEnd.mainFramebufferIndex], backEnd.view.viewport);
}

// With r_finish 1 only the first scene of a frame waits for the GPU. With 0 the flag is set
// without waiting, and other values leave it as it is.
void FinishOncePerFrame()
{
    if (r_finish->integer == 1 && !glState.finishDone) {
        glFinish();
    }
    if (r_finish->integer == 0 || r_finish->integer == 1) {
        glState.finishDone = true;
    }
}

void SetUpDrawing()
{
    R_BindFBO(tr.mainFBO[backEnd.mainFramebufferIndex]);
    SetViewportAndScissor();
    RB_SetWorldOrientation();
    // glClear leaves depth untouched while depth writes are off, so ClearBufferCommand relies on
    // this state as well as on the scissor set above.
    GL_State(GLS_DEPTH_WRITE);
    GL_CheckErrors();
}

void DrawHyperspace()
{
    // The lowest eight bits of the time give a grey that climbs to white and starts over every 256
    // steps: time 1000 leaves 232, or about 0.91.
    const float grey = static_cast<float>(backEnd.scene.time & UINT8_MAX) / UINT8_MAX;
    GL_SetClearColor(grey, grey, grey, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Both passes call this. If the tiles are still this view's, the second call costs nothing; if
// another view has taken the shared set in between, they are built again.
void UpdateLightTiles()
{
    if (r_dynamicLight->integer > 0 && !(backEnd.scene.flags & RDF_NOWORLDMODEL)) {
        RB_RenderPostDepthLightTile();
    }
}

void DrawDepthPass()
{
    RB_RenderDrawSurfaces(SS_DEPTH, SS_DEPTH, DRAWSURFACES_ALL);
    // A game asks what its player sees: a portal's view would measure, and collect, the scene's queries as its own.
    if (backEnd.view.portalLevel == 0) {
        RB_RunVisTests();
    }
    // Comes last because the tiles are built from the depth that the surfaces above have just
    // written.
    UpdateLightTiles();
}

void DrawOpaqueSurfaces()
{
    // Both readings are 0 unless shading times are being measured, so the counter then stays
    // unchanged.
    const int startTime = RB_ShadingClock();
    if (backEnd.scene.blurVector == glm::vec3(0)) {
        RB_RenderDrawSurfaces(SS_ENVIRONMENT_FOG, SS_OPAQUE, DRAWSURFACES_ALL);
    } else {
        // Near entities move with the camera, so they stay sharp.
        RB_RenderDrawSurfaces(SS_ENVIRONMENT_FOG, SS_OPAQUE, DRAWSURFACES_ALL_FAR);
        // Changes the main framebuffer, so the near entities below are drawn onto the blurred
        // picture. Drawn earlier, they would be smeared with the rest.
        RB_RenderMotionBlur();
        RB_RenderDrawSurfaces(SS_ENVIRONMENT_FOG, SS_OPAQUE, DRAWSURFACES_NEAR_ENTITIES);
    }
    if (r_ssao->integer && glConfig2.textureGather) {
        RB_RenderSSAO();
    }
    backEnd.counters.ambientMsec += RB_ShadingClock() - startTime;
}

// The order matters. Light is added to the opaque surfaces before the fog covers both, and the
// sorts from SS_ENVIRONMENT_NOFOG on follow the fog so that it does not cover them. Bloom comes
// after all of these, so that they can glow too.
void DrawMainPass()
{
    UpdateLightTiles();
    DrawOpaqueSurfaces();
    if (r_shadows->integer >= SHADOWING_ESM16) {
        RB_RenderInteractionsShadowMapped();
    } else {
        RB_RenderInteractions();
    }
    RB_RenderGlobalFog();
    RB_RenderDrawSurfaces(SS_ENVIRONMENT_NOFOG, SS_POST_PROCESS, DRAWSURFACES_ALL);
    RB_RenderBloom();
    RB_RenderDebugUtils();

    if (backEnd.view.portalLevel > 0) {
        if (r_liquidMapping->integer) {
            image_t& reflection = *tr.portalRenderImage;
            // Asks for the image's full size from the window's lower left corner, so pixels keep
            // their window position. Each portal's view overwrites the one before it.
            RB_CopyToImage(reflection, {0, 0, reflection.uploadWidth, reflection.uploadHeight});
        }
        ++backEnd.counters.portalViews;
    }
    ++backEnd.counters.views;
}

} // namespace

// Also loads the view's projection, so a caller that wants flat coordinates must push them after
// this call.
void SetViewportAndScissor()
{
    const viewParms_t& view = backEnd.view;
    GL_SetProjectionMatrix(RB_ViewProjection());
    GL_SetViewport(view.viewport.x, view.viewport.y, view.viewport.width, view.viewport.height);
    GL_SetScissor(view.scissor.x, view.scissor.y, view.scissor.width, view.scissor.height);
}

// Needed after drawing entities, each of which brings its own model matrix. The active entity, the
// orientation and the loaded matrix have to change together.
void RB_SetWorldOrientation()
{
    backEnd.activeEntity = &tr.worldEntity;
    backEnd.entityOrientation = backEnd.view.world;
    GL_SetModelViewMatrix(backEnd.view.world.modelViewMatrix);
}

int RB_ShadingClock()
{
    if (r_speeds->integer != SPEEDS_SHADING_TIMES) {
        return 0;
    }
    // Without the wait, the clock would show when commands were issued and not when the GPU was
    // done with them. It stalls the pipeline, so it is kept to the one mode that needs it.
    glFinish();
    return ri.Milliseconds();
}

void RB_LoadView(const ViewCommand& command)
{
    // Pictures batched so far belong to the state before this command, so they are drawn before
    // the view is replaced.
    RB_EndPictureBatch();
    backEnd.in2DMode = false;
    backEnd.scene = command.scene;
    backEnd.view = command.view;
}

// For commands that draw into the main framebuffer. RenderPostProcessCommand uses RB_LoadView
// alone, since it chooses its own targets.
void RB_BeginView(const ViewCommand& command)
{
    RB_LoadView(command);
    SetUpDrawing();
}

const RenderCommand* ClearBufferCommand::ExecuteSelf() const
{
    GLimp_LogComment("--- ClearBufferCommand::ExecuteSelf ---\n");
    RB_LoadView(*this);
    backEnd.numTiledLights = 0;
    FinishOncePerFrame();
    // The background taken from the window is the colour such a scene starts from.
    const bool keepsBackground = scene.flags & RDF_NOWORLDMODEL;
    // Stands between two steps on purpose: it needs the viewport that RB_LoadView has set, and
    // must read the window before SetUpDrawing binds the main framebuffer.
    if (keepsBackground) {
        TakeBackgroundFromWindow();
    }
    // A list that ran full, or a drop, may have left a portal open.
    if (!r_measureOverdraw->integer) {
        glDisable(GL_STENCIL_TEST);
    }
    SetUpDrawing();
    // Clearing the colour would wipe out the background just copied, so such a scene never does,
    // whatever r_clear says.
    const bool clearsColor = r_clear->integer && !keepsBackground;
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | (clearsColor ? GL_COLOR_BUFFER_BIT : 0));
    return CommandAfter(this);
}

const RenderCommand* DrawViewCommand::ExecuteSelf() const
{
    GLimp_LogComment("--- DrawViewCommand::ExecuteSelf ---\n");
    GLimp_LogComment("--- RB_RenderView( %i surfaces, %i interactions ) ---\n", view.numDrawSurfs,
                     view.numInteractions);
    RB_BeginView(*this);
    // Counted for every command, while DrawMainPass alone counts views: one drawn with a depth
    // pass and a main pass adds its surfaces twice but is one view.
    backEnd.counters.surfaces += view.numDrawSurfs;

    // Takes precedence over both passes: a hyperspace view is a plain grey with no surfaces, and
    // does not count as a view.
    backEnd.hyperspaceView = scene.flags & RDF_HYPERSPACE;
    if (backEnd.hyperspaceView) {
        DrawHyperspace();
    } else if (depthPass) {
        DrawDepthPass();
    } else {
        DrawMainPass();
    }
    GL_CheckErrors();
    return CommandAfter(this);
}
