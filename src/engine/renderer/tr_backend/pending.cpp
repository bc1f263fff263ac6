// Functions of this folder that are called already but not built yet.
#include "renderer/tr_backend/debug_draw.h"
#include "renderer/tr_backend/debug_utils.h"
#include "renderer/tr_backend/screen_effects.h"

void RB_RenderMotionBlur() {}

void RB_RenderSSAO() {}

void RB_RenderGlobalFog() {}

void RB_RenderBloom() {}

void RB_RenderDebugUtils() {}

void DebugDrawBegin(debugDrawMode_t, float) {}

void DebugDrawEnd() {}
