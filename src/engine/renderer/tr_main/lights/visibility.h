// Which of the scene's lights the current view may see.
#pragma once

struct trRefLight_t;

// Whether the current view may see one of the leaves that a static light reaches.
bool R_IsStaticLightInPVS(const trRefLight_t& light);

// Grows the current view's visible bounds by each of the scene's lights that it sees.
void R_AddLightBoundsToVisBounds();
