// What the functions of rb_surfaceTable share.
#pragma once

#include <span>

struct srfTriangle_t;
struct srfVert_t;

// For both light-map coordinates of a vertex that has none: the autosprite deform reads them all the same.
inline constexpr float NO_LIGHTMAP_COORDINATE = 1.0f;

// Appends a mesh to the open batch.
void Tess_SurfaceVertsAndTris(std::span<const srfVert_t> verts, std::span<const srfTriangle_t> triangles);
