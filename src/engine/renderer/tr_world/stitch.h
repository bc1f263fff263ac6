// Closes the cracks between patches. They are subdivided apart, so one may have a vertex in the middle of a segment
// of its neighbour's edge. Only grids with the same lodOrigin and lodRadius count as neighbours.
#pragma once

#include "renderer/tr_curve/curve.h"

// Gives each grid the vertices that its neighbours have along their common edges. Returns the number of columns and
// rows inserted. A full grid keeps its cracks, and so do all grids once the work has reached a limit.
int R_StitchAllPatches(std::span<PatchGrid> grids);

// Gives the columns and rows that meet in a common edge vertex the same error value, within the same limit.
void R_FixSharedVertexLodError(std::span<PatchGrid> grids);

// The comparisons of points and reaches that the latest of the two passes made: the work that their limit bounds.
int64_t R_StitchComparisons();
