// The records of decals.
#pragma once

#include "core/geometry/bounds.h"
#include "renderer/public/polygons.h"
#include "renderer/tr_common/surface/surface.h"

#include <glm/vec4.hpp>

#include <array>

struct bspSurface_t;
struct shader_t;

constexpr int MAX_DECAL_PROJECTORS = 32; // for each frame, as a ring
constexpr int MAX_DECALS = 1024;         // for each frame
constexpr int MAX_WORLD_DECALS = 1024;
constexpr int MAX_SUBMODEL_DECALS = 128;
constexpr int MAX_DECAL_VERTS = 10;

// A face that is edge-on to a projector, within rounding, still gets its decal.
constexpr double LEAST_DECAL_FACING = -0.0001;

// A request to project a material onto the world.
struct decalProjector_t {
    shader_t* shader;
    glm::u8vec4 color;
    int fadeStartTime, fadeEndTime; // in milliseconds of scene time
    Bounds bounds;
    glm::vec3 center;
    float radius, radiusSquared;
    bool omnidirectional;
    int numPlanes;
    std::array<glm::vec4, 6> planes; // front, back, then the sides; they face outwards

    // The rows that give s and t, for each dominant axis of a surface's normal. A directional projector has only one.
    std::array<std::array<glm::vec4, 2>, 3> texMatrices;
};

struct srfDecal_t : Surface {
    int numVerts;
    std::array<polyVert_t, MAX_DECAL_VERTS> verts;
};

// A decal that lies on a submodel until it has faded.
struct worldDecal_t {
    bspSurface_t* parent;
    shader_t* shader;                 // null in a free record
    float fadeStartTime, fadeEndTime; // in milliseconds of scene time
    int16_t fogIndex;
    int numVerts;
    std::array<polyVert_t, MAX_DECAL_VERTS> verts;
};
