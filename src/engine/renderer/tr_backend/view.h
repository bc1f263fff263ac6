// The commands that clear a scene and draw a view, and the set-up that all commands of a view share.
#pragma once

#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/scene/scene_refdef.h"
#include "renderer/tr_common/view/view_parms.h"

// The base of the commands that work on one view; see R_QueueViewCommand.
struct ViewCommand : RenderCommand {
    trRefdef_t scene;
    viewParms_t view;
};

struct ClearBufferCommand final : ViewCommand {
    const RenderCommand* ExecuteSelf() const override;
};

// A view is queued twice: for its depth pass, and after its portal's view for all the rest.
struct DrawViewCommand final : ViewCommand {
    bool depthPass;

    const RenderCommand* ExecuteSelf() const override;
};

// Draws what 2D commands left in the batch, leaves 2D mode and makes the command's scene and view the back end's.
void RB_LoadView(const ViewCommand& command);

// RB_LoadView; then the main framebuffer, SetViewportAndScissor, RB_SetWorldOrientation and depth writes.
void RB_BeginView(const ViewCommand& command);

// Loads the projection, the viewport and the scissor of the back end's view.
void SetViewportAndScissor();

// Makes the world the active entity and loads its model-view matrix.
void RB_SetWorldOrientation();

// The time once the GPU has caught up, when r_speeds asks for shading times; else 0.
int RB_ShadingClock();
