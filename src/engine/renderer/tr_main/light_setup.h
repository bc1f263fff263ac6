// The matrices, bounds and planes of lights.
#pragma once

// Grows the current view's visible bounds by each of the scene's lights that it sees.
void R_AddLightBoundsToVisBounds();
