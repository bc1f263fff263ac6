// The records of a world file ("maps/NAME.bsp"), as they lie on disk: little-endian and packed. The collision model
// and the renderer read them through world_file.h.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

// A directory entry: where one lump lies in the file, in bytes.
struct lump_t {
    int32_t fileofs;
    int32_t filelen;
};

struct drawVert_t {
    glm::vec3 position;
    glm::vec2 texCoords;
    glm::vec2 lightmapCoords;
    glm::vec3 normal;
    std::array<uint8_t, 4> color; // red, green, blue, alpha
};
static_assert(sizeof(drawVert_t) == 44 && offsetof(drawVert_t, normal) == 28);

namespace WorldFile {

enum class SurfaceKind : int32_t { Face = 1, Patch = 2, TriangleSoup = 3, Flare = 4, Foliage = 5 };

} // namespace WorldFile

struct dsurface_t {
    int32_t material;
    int32_t fog; // -1 for none
    WorldFile::SurfaceKind kind;
    int32_t firstVertex;
    int32_t vertexCount;
    int32_t firstIndex; // the indexes count from firstVertex
    int32_t indexCount;
    int32_t lightmap; // -1 for none
    int32_t lightmapX;
    int32_t lightmapY;
    int32_t lightmapWidth;
    int32_t lightmapHeight;
    glm::vec3 lightmapOrigin; // flare: position
    // Flare: [0] is the colour. Patch: [0] and [1] are the level-of-detail bounds. Face, flare: [2] is the normal.
    std::array<glm::vec3, 3> lightmapVectors;
    int32_t patchWidth; // in control points, which lie row by row from firstVertex on
    int32_t patchHeight;
};
static_assert(sizeof(dsurface_t) == 104 && offsetof(dsurface_t, lightmapOrigin) == 48 &&
              offsetof(dsurface_t, patchWidth) == 96);

namespace WorldFile {

// The two versions are alike in everything but the number.
constexpr int32_t VERSION_MV3 = 46;
constexpr int32_t VERSION_KD = 47;

enum Lump {
    LUMP_ENTITIES, // text
    LUMP_MATERIALS,
    LUMP_PLANES,
    LUMP_NODES,
    LUMP_LEAVES,
    LUMP_LEAF_SURFACES, // int32 surface numbers
    LUMP_LEAF_BRUSHES,  // int32 brush numbers
    LUMP_SUBMODELS,
    LUMP_BRUSHES,
    LUMP_BRUSH_SIDES,
    LUMP_DRAW_VERTICES,
    LUMP_DRAW_INDEXES, // int32
    LUMP_FOGS,
    LUMP_SURFACES,
    LUMP_LIGHTMAPS,
    LUMP_LIGHT_GRID,
    LUMP_VISIBILITY, // empty, or a VisibilityHeader and one row per cluster
    LUMP_COUNT,
};

struct Header {
    std::array<char, 4> identifier; // not checked
    int32_t version;
    std::array<lump_t, LUMP_COUNT> lumps;
};
static_assert(sizeof(Header) == 144);

constexpr size_t NAME_SIZE = 64; // with the terminator

constexpr int32_t SURFACE_FLAG_NO_DRAW = 0x80;

struct Material {
    char name[NAME_SIZE];
    int32_t surfaceFlags;
    int32_t contentFlags;
};
static_assert(sizeof(Material) == 72);

// Planes come in opposite pairs, numbered 2k and 2k + 1.
struct Plane {
    glm::vec3 normal;
    float dist;
};
static_assert(sizeof(Plane) == 16);

struct Node {
    int32_t plane;
    std::array<int32_t, 2> children; // front, back: a node number, or LeafChild(leaf number)
    glm::ivec3 mins;
    glm::ivec3 maxs;
};
static_assert(sizeof(Node) == 36);

// Turns a leaf number into a node's (negative) child, and back.
constexpr int32_t LeafChild(int32_t number)
{
    return -1 - number;
}

constexpr int32_t NO_AREA = -1;
constexpr int32_t MAX_AREAS = 256; // a snapshot's area mask has 32 bytes

struct Leaf {
    int32_t cluster; // negative for none
    int32_t area;
    glm::ivec3 mins;
    glm::ivec3 maxs;
    int32_t firstLeafSurface;
    int32_t leafSurfaceCount;
    int32_t firstLeafBrush;
    int32_t leafBrushCount;
};
static_assert(sizeof(Leaf) == 48);

// Submodel 0 is the world itself; the others are the inline models "*1", "*2" and so on.
struct Submodel {
    glm::vec3 mins;
    glm::vec3 maxs;
    int32_t firstSurface;
    int32_t surfaceCount;
    int32_t firstBrush;
    int32_t brushCount;
};
static_assert(sizeof(Submodel) == 40);

// A brush's first sides are its bounds, in the order -x, +x, -y, +y, -z, +z.
constexpr int32_t AXIAL_SIDE_COUNT = 6;

struct Brush {
    int32_t firstSide;
    int32_t sideCount;
    int32_t material;
};
static_assert(sizeof(Brush) == 12);

struct BrushSide {
    int32_t plane;
    int32_t material;
};
static_assert(sizeof(BrushSide) == 8);

struct Fog {
    char name[NAME_SIZE]; // of its material
    int32_t brush;        // -1 fills the whole world
    int32_t visibleSide;  // counted from the brush's first side; -1 for none
};
static_assert(sizeof(Fog) == 72);

// A lightmap is a square of red, green, blue bytes, row after row.
constexpr int LIGHTMAP_SIDE = 128;
constexpr size_t LIGHTMAP_BYTES = size_t{LIGHTMAP_SIDE} * LIGHTMAP_SIDE * 3;

// X varies fastest, then Y, then Z. The angles give the direction towards the light, in steps of 360/255 degrees.
struct LightGridPoint {
    std::array<uint8_t, 3> ambient;
    std::array<uint8_t, 3> directed;
    uint8_t polar;   // from +Z
    uint8_t azimuth; // from +X towards +Y
};
static_assert(sizeof(LightGridPoint) == 8);

// Bit (c & 7) of byte (c >> 3) of row r is set when cluster c can be seen from cluster r.
struct VisibilityHeader {
    int32_t clusterCount;
    int32_t rowBytes;
};
static_assert(sizeof(VisibilityHeader) == 8);

// The size of each lump's records; 1 where it has none.
constexpr std::array<size_t, LUMP_COUNT> RECORD_SIZES = {1,
                                                         sizeof(Material),
                                                         sizeof(Plane),
                                                         sizeof(Node),
                                                         sizeof(Leaf),
                                                         sizeof(int32_t),
                                                         sizeof(int32_t),
                                                         sizeof(Submodel),
                                                         sizeof(Brush),
                                                         sizeof(BrushSide),
                                                         sizeof(drawVert_t),
                                                         sizeof(int32_t),
                                                         sizeof(Fog),
                                                         sizeof(dsurface_t),
                                                         LIGHTMAP_BYTES,
                                                         sizeof(LightGridPoint),
                                                         1};

} // namespace WorldFile
