// What the makers of the world's records share.
#pragma once

#include "core/geometry/bounds.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/surface/surfaces.h"

#include <span>

// A zero-filled record of this kind, on the hunk.
template <typename Record>
Record* R_NewSurface(surfaceType_t type)
{
    Record* surface = R_HunkRecord<Record>();
    surface->surfaceType = type;
    return surface;
}

inline Bounds R_VertexBounds(std::span<const srfVert_t> verts)
{
    Bounds bounds = Bounds::Empty();
    for (const srfVert_t& vertex : verts) {
        bounds.Add(vertex.xyz);
    }
    return bounds;
}

// Also sets the sphere round them.
inline void R_SetSurfaceBounds(BoundedSurface& surface, const Bounds& bounds)
{
    surface.bounds = {bounds.mins, bounds.maxs};
    surface.origin = bounds.Center();
    surface.radius = VectorLength(bounds.maxs - surface.origin);
}

// With the type and the sign bits that follow from its normal.
inline cplane_t R_WorldPlane(const glm::vec3& normal, float dist)
{
    const planeType_t type = normal.x == 1            ? PLANE_X
                             : normal.y == 1          ? PLANE_Y
                             : normal.z == 1          ? PLANE_Z
                             : normal == glm::vec3(0) ? PLANE_NON_PLANAR
                                                      : PLANE_NON_AXIAL;
    return {normal, dist, type, PlaneSignBits(normal)};
}
