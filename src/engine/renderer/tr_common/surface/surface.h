// What all drawable surfaces share: the kind that each record starts with, and the table that appends it to the batch.
#pragma once

#include "core/geometry/bounds.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>

inline constexpr int16_t NO_LIGHTMAP = -1;
inline constexpr int16_t NO_FOG = 0;

enum surfaceType_t : int32_t {
    SF_BAD,
    SF_SKIP,
    SF_FACE,        // planar world face
    SF_GRID,        // curved patch
    SF_TRIANGLES,   // triangle soup
    SF_POLY,        // scene polygon of a game module
    SF_DECAL,       // projected decal
    SF_MDV,         // frame-animated model, interpolated on the CPU
    SF_MD5,         // skeletal model, skinned on the CPU
    SF_IQM,         // IQM model
    SF_FLARE,       // flare
    SF_ENTITY,      // the back end's current entity
    SF_VBO_MESH,    // range of a static buffer
    SF_VBO_MD5MESH, // skeletal model, skinned on the GPU
    SF_VBO_MDVMESH, // frame-animated model, interpolated on the GPU
    SF_COUNT
};

// The first base of every surface record. Its kind says which record it may be cast to.
struct Surface {
    surfaceType_t surfaceType;
};

// The common head of faces, grids, triangle soups and static-buffer meshes.
struct BoundedSurface : Surface {
    std::array<glm::vec3, 2> bounds; // mins, maxs
    glm::vec3 origin;                // with radius: the sphere round the bounds
    float radius;

    Bounds Box() const { return {bounds[0], bounds[1]}; }
};

// Null for the kinds without that head.
inline const BoundedSurface* AsBoundedSurface(const Surface& surface)
{
    const surfaceType_t type = surface.surfaceType;
    const bool bounded = type == SF_FACE || type == SF_GRID || type == SF_TRIANGLES || type == SF_VBO_MESH;
    return bounded ? static_cast<const BoundedSurface*>(&surface) : nullptr;
}

using surfaceFunc_t = void (*)(const Surface* surface);

// By kind, the function that appends a surface to the open batch.
extern const std::array<surfaceFunc_t, SF_COUNT> rb_surfaceTable;
