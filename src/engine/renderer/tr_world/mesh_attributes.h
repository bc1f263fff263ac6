// What the loader works out for the vertices of faces and triangle soups.
#pragma once

#include "renderer/tr_common/surface/surfaces.h"

// Moves the texture coordinates of each connected piece by whole numbers, so that they lie near 0.
void R_RecenterTexCoords(std::span<srfVert_t> verts, std::span<const srfTriangle_t> triangles);

// A vertex gets the frame of the last triangle that uses it.
void R_SetTangentFrames(std::span<srfVert_t> verts, std::span<const srfTriangle_t> triangles);
