// The collision map: what the server knows of the world's solid parts, visibility clusters and areas. Loading checks
// every index, so the records below can be trusted. Main thread only.
#pragma once

#include "core/byte_reader.h"
#include "core/geometry/bounds.h"
#include "core/geometry/plane.h"
#include "server/collision/facets/facets.h"
#include "world_file/records.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

constexpr int32_t CONTENTS_SOLID = 1;
constexpr int32_t CONTENTS_BODY = 0x2000000;

struct cBrushSide_t {
    const cplane_t* plane;
    int32_t planeNum;
    int32_t surfaceFlags;
};

struct cBrushEdge_t {
    glm::vec3 p0;
    glm::vec3 p1;
};

// A convex solid: what lies behind all of its sides.
struct cBrush_t {
    int32_t contents;
    Bounds bounds;
    std::span<const cBrushSide_t> sides;
    std::vector<cBrushEdge_t> edges;
};

struct cNode_t {
    const cplane_t* plane;
    std::array<int32_t, 2> children; // front, back: a node number, or WorldFile::LeafChild(leaf number)
};

struct cLeaf_t {
    int32_t cluster = 0; // negative for none; the visibility rows need not reach it
    int32_t area = 0;    // WorldFile::NO_AREA inside solid space
    std::span<const int32_t> brushes;
    std::span<const int32_t> surfaces;
};

struct cModel_t {
    Bounds bounds{};
    cLeaf_t leaf; // lists the model's own brushes and surfaces; the world's is empty
};

// Areas that open portals join have the same flood number.
struct cArea_t {
    int32_t floodNum = 0;
    uint32_t floodValid = 0;
};

struct cSurface_t {
    WorldFile::SurfaceKind type;
    int32_t contents;
    int32_t surfaceFlags;
    cPatchCollide_t collide;
};

// Its records point into its own arrays, so it can be moved but not copied.
struct collisionMap_t {
    std::string path; // of the file; empty for a map from memory

    std::vector<WorldFile::Material> shaders;
    std::vector<cplane_t> planes;
    std::vector<cBrushSide_t> brushSides;
    std::vector<cBrush_t> brushes;
    std::vector<cNode_t> nodes;
    std::vector<cLeaf_t> leaves;
    std::vector<int32_t> leafBrushes;
    std::vector<int32_t> leafSurfaces;
    std::vector<cModel_t> submodels;
    std::vector<int32_t> sequence; // 0, 1, 2, ...: a submodel's lists are stretches of it

    int32_t numClusters = 0;
    int32_t clusterBytes = 0;        // of one row
    std::vector<uint8_t> visibility; // one row per cluster; a single row of all ones unless `vised`
    bool vised = false;

    std::string entityString;

    std::vector<cArea_t> areas;
    std::vector<int32_t> areaPortals; // how often the portal from a to b is open, at a * areas.size() + b
    uint32_t floodValid = 0;

    std::vector<std::unique_ptr<cSurface_t>> surfaces; // one per world surface; null for those without facets
    bool perPolyCollision = false;
};

extern collisionMap_t cm;

// Builds `cm` from "maps/NAME.bsp" of the loaded packages. A file that cannot be read is a drop that leaves the
// previous map; a malformed one is a drop that leaves none.
void CM_LoadMap(std::string_view name);

// The same for a file in memory.
void CM_LoadMapFromMemory(std::string_view name, Util::ByteSpan bytes);

// Everything that pointed into `cm` becomes invalid, as it does with a load.
void CM_ClearMap();
