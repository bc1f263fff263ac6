// The loaded world, as the rest of the renderer reads it. Everything in it lies on the hunk.
#pragma once

#include "core/geometry/bounds.h"
#include "core/geometry/plane.h"
#include "renderer/tr_common/scene/decal_records.h"
#include "renderer/tr_common/surface/surfaces.h"
#include "renderer/tr_common/view/vis_slots.h"
#include "renderer/tr_model/bsp_model.h"
#include "world_file/records.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <span>

struct trRefLight_t;

inline constexpr int GLOBAL_FOG_BRUSH = -1;
inline constexpr int MAX_FIXED_LEAVES = 32;

inline constexpr int CONTENTS_NODE = -1; // a decision node; every leaf has 0

// A decision node or a leaf. A walk down from the first node ends in a leaf, and a walk up ends in null.
struct bspNode_t {
    int contents;
    std::array<int, MAX_VISCOUNTS> visMarks; // the node is marked for a slot when this equals the slot's count
    Bounds bounds;
    bspNode_t* parent;

    // Decision nodes only.
    const cplane_t* plane;
    std::array<bspNode_t*, 2> children; // front, back

    // Leaves only.
    int cluster;          // negative for none; it may also be too high to have a visibility row
    int area;             // -1 to 255
    int firstMarkSurface; // in the world's markSurfaces and viewLeafSurfaces
    int numMarkSurfaces;

    bool IsLeaf() const { return contents != CONTENTS_NODE; }
};

// One fog volume.
struct bspFog_t {
    int originalBrushNumber; // GLOBAL_FOG_BRUSH for the fog that fills the world
    Bounds bounds;
    glm::vec4 color;
    float texCoordScale; // from distance to the fog image's coordinate
    glm::vec3 materialColor;
    float depthForOpaque;
    bool hasSurface;
    glm::vec4 surface; // normal and distance of the visible side; the normal points into the fog
};

struct world_t {
    char name[WorldFile::NAME_SIZE];     // the file's path
    char baseName[WorldFile::NAME_SIZE]; // without folders and extension
    int dataSize;                        // hunk bytes

    std::span<WorldFile::Material> shaders;
    std::span<bspModel_t> models; // at least one: the world itself
    std::span<cplane_t> planes;

    std::span<bspNode_t> nodes; // the decision nodes, then at least one leaf; the first is the root
    int numInnerNodes;

    // Filled by the first view that asks for a fixed set of leaves.
    int numFixedLeaves;
    std::array<bspNode_t*, MAX_FIXED_LEAVES> fixedLeaves;

    // The contents of the static buffers; those are null when no surface goes into them.
    std::span<srfVert_t> verts;
    std::span<srfTriangle_t> triangles;
    VBO_t* vbo;
    IBO_t* ibo;

    std::span<bspSurface_t> surfaces;
    std::span<bspSurface_t*> markSurfaces;     // the leaves' own surfaces
    std::span<bspSurface_t*> viewLeafSurfaces; // the same list, with merged surfaces in place of their members
    std::span<bspSurface_t> mergedSurfaces;

    std::span<bspFog_t> fogs; // fog 0 stands for no fog
    int globalFog;            // negative when there is none
    glm::vec4 savedGlobalFog; // its colour and its depth for opaque

    glm::vec3 lightGridOrigin; // of point (0, 0, 0)
    glm::vec3 lightGridSize;   // of a cell
    glm::vec3 lightGridInverseSize;
    glm::vec3 lightGridTextureOrigin; // texture coordinate = (position - origin) * scale
    glm::vec3 lightGridTextureScale;
    glm::ivec3 lightGridBounds;            // points along each axis, at least 1; x varies fastest, then y
    std::span<glm::u8vec4> lightGridData1; // the mean of ambient and directed light, and the ambient share
    std::span<glm::u8vec4> lightGridData2; // 128 + 127 * the direction towards the light

    std::span<trRefLight_t> lights; // those of the light entities

    // Bit (c & 7) of byte (c >> 3) of a row stands for cluster c.
    int numClusters;
    int clusterBytes;
    std::span<const uint8_t> vis;      // numClusters rows; empty when the map has none
    std::span<const uint8_t> pvvsRows; // likewise: what can be seen from the clusters that can be seen
    std::span<const uint8_t> noVisRow; // all ones, with a bit for the cluster of every leaf

    const char* entityString;
    const char* entityReadPosition; // the rest of it, for R_GetEntityToken

    std::span<bspNode_t> Leaves() const { return nodes.subspan(numInnerNodes); }
};

extern world_t s_worldData;
