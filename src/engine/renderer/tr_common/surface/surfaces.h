// The records of the world's surfaces. They lie on the hunk, and only the stamps of a bspSurface_t change once the
// world is loaded.
#pragma once

#include "core/geometry/plane.h"
#include "renderer/tr_common/surface/surface.h"

#include <glm/ext/vector_int4_sized.hpp>
#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <span>

struct IBO_t;
struct shader_t;
struct VBO_t;

struct srfVert_t {
    glm::vec3 xyz;
    glm::vec2 st;       // moved by whole numbers to lie near 0, where half floats are precise
    glm::vec2 lightmap; // within the atlas, when there is one
    glm::vec3 normal;
    glm::i16vec4 qtangent;
    glm::u8vec4 lightColor;
};
static_assert(sizeof(srfVert_t) == 52);

struct srfTriangle_t {
    std::array<uint32_t, 3> indexes;
    bool facingLight; // scratch of the static light precache
};
static_assert(sizeof(srfTriangle_t) == 16);

// What faces, grids and triangle soups have in common.
struct WorldMesh : BoundedSurface {
    std::span<srfVert_t> verts;
    std::span<srfTriangle_t> triangles; // with valid indexes into verts

    // Its place in the world's static buffers. Those are null for sky and portal surfaces, which stay outside.
    int firstVert;
    int firstTriangle;
    VBO_t* vbo;
    IBO_t* ibo;
};

// Null for the other kinds.
inline WorldMesh* AsWorldMesh(Surface& surface)
{
    const surfaceType_t type = surface.surfaceType;
    return type == SF_FACE || type == SF_GRID || type == SF_TRIANGLES ? static_cast<WorldMesh*>(&surface) : nullptr;
}

inline const WorldMesh* AsWorldMesh(const Surface& surface)
{
    return AsWorldMesh(const_cast<Surface&>(surface));
}

// SF_FACE
struct srfSurfaceFace_t : WorldMesh {
    cplane_t plane;
};

// SF_GRID: a subdivided patch. Its vertices lie row by row.
struct srfGridMesh_t : WorldMesh {
    glm::vec3 lodOrigin; // equal for all patches that are stitched to each other
    float lodRadius;
    int width, height;
    std::span<float> columnErrors; // 1 / (distance from a straight line), or 0
    std::span<float> rowErrors;
};

// SF_TRIANGLES: a triangle soup or foliage.
struct srfTriangles_t : WorldMesh {};

// SF_FLARE
struct srfFlare_t : Surface {
    glm::vec3 origin;
    glm::vec3 normal;
    glm::vec3 color;
};

// SF_VBO_MESH: a range of static buffers that is drawn with one call.
struct srfVBOMesh_t : BoundedSurface {
    shader_t* shader;
    int lightmapNum;
    int fogIndex;
    int firstIndex;
    int numIndexes;
    int numVerts;
    VBO_t* vbo;
    IBO_t* ibo;
};

// What the leaves and submodels point at.
struct bspSurface_t {
    int viewVisitStamp;  // of the last view that considered it
    int lightVisitStamp; // of the last light that did
    int interactionBits; // the kinds of interaction with that light that have been dealt with
    shader_t* shader;
    int16_t lightmapNum; // negative for none; it comes from the file, and may name a lightmap that does not exist
    int16_t fogIndex;    // a valid index into the world's fogs; 0 for none
    Surface* data;
};
