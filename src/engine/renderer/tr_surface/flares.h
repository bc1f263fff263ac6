// The world's flares. They have no geometry; one that is in view is entered into a list, which no pass draws.
#pragma once

struct Surface;

// Empties the list. The back end must be idle.
void R_ClearFlares();

void Tess_SurfaceFlare(const Surface* surface);
