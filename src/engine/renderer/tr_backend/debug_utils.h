// The overlays that the r_show cvars draw over the back end's view.
#pragma once

void RB_RenderDebugUtils();
