// The scene's dynamic lights in a buffer, and for each tile of the screen the list of those that reach it.
#pragma once

#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/scene/scene_refdef.h"

// Fills the light buffer, before the scene's views.
struct SetupLightsCommand final : RenderCommand {
    trRefdef_t scene;

    const RenderCommand* ExecuteSelf() const override;
};

// Builds the tiles from the depth of the back end's view, and sets backEnd.numTiledLights. Does nothing while they are
// still that view's: all views share one set, so a portal's view takes it from its parent.
void RB_RenderPostDepthLightTile();
