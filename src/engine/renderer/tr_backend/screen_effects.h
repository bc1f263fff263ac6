// The effects that work on the whole picture of the back end's view. None touches a scene without a world.
#pragma once

void RB_RenderMotionBlur();
void RB_RenderSSAO();
void RB_RenderGlobalFog();
void RB_RenderBloom();
