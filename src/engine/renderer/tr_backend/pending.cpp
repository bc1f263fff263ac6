// Functions of this folder that are called already but not built yet.
#include "renderer/tr_backend/debug_draw.h"
#include "renderer/tr_backend/debug_utils.h"
#include "renderer/tr_backend/interactions.h"
#include "renderer/tr_backend/light_tiles.h"
#include "renderer/tr_backend/screen_effects.h"

const RenderCommand* SetupLightsCommand::ExecuteSelf() const
{
    return CommandAfter(this);
}

void RB_RenderPostDepthLightTile() {}

void RB_RenderInteractions() {}

void RB_RenderInteractionsShadowMapped() {}

void RB_RenderMotionBlur() {}

void RB_RenderSSAO() {}

void RB_RenderGlobalFog() {}

void RB_RenderBloom() {}

void RB_RenderDebugUtils() {}

void DebugDrawBegin(debugDrawMode_t, float) {}

void DebugDrawEnd() {}
