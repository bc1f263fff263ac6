// Builds the collision map from a world file.
#include "core/error.h"
#include "core/text/script_tokens.h"
#include "core/text/strings.h"
#include "filesystem/pak_path.h"
#include "server/collision/load_steps.h"
#include "server/collision/queries.h"

#include <algorithm>
#include <numeric>

// Turns the bytes of a world file into the global `cm`, which the queries read. The file's
// directory and brush references are checked first, then each step fills vectors that later steps
// point into. A vector must therefore be complete before anything takes a span or pointer to it.
// The finished map replaces `cm` in one assignment, and only then are the areas flooded.
collisionMap_t cm;
Log::Logger cmLog("common.cm");

namespace {

using namespace WorldFile;

constexpr float SUBMODEL_MARGIN = 1;
// Has to be a power of two, since the rounding in LoadVisibility masks with it.
constexpr int32_t UNVISED_ROW_ALIGNMENT = 32;

struct LumpRule {
    Lump lump;
    const char* whenRagged; // when its length is not that of whole records
    const char* whenEmpty;  // null when it may be
};

// All of these are checked before any record, so that a damaged lump is not blamed on those that refer to it.
constexpr LumpRule LUMP_RULES[] = {
    {LUMP_MATERIALS, "CMod_LoadShaders: funny lump size", "Map with no shaders"},
    {LUMP_LEAF_BRUSHES, "MOD_LoadBmodel: funny lump size", nullptr},
    {LUMP_LEAF_SURFACES, "MOD_LoadBmodel: funny lump size", nullptr},
    {LUMP_LEAVES, "MOD_LoadBmodel: funny lump size", "Map with no leafs"},
    {LUMP_PLANES, "MOD_LoadBmodel: funny lump size", "Map with no planes"},
    {LUMP_BRUSH_SIDES, "MOD_LoadBmodel: funny lump size", nullptr},
    {LUMP_BRUSHES, "MOD_LoadBmodel: funny lump size", nullptr},
    {LUMP_SUBMODELS, "CMod_LoadSubmodels: funny lump size", "Map with no models"},
    {LUMP_NODES, "MOD_LoadBmodel: funny lump size", "Map has no nodes"},
    {LUMP_SURFACES, "CMod_LoadSurfaces: funny lump size", nullptr},
    {LUMP_DRAW_VERTICES, "CMod_LoadSurfaces: funny lump size", nullptr},
    {LUMP_DRAW_INDEXES, "CMod_LoadSurfaces: funny lump size", nullptr},
};

// The version is checked before the lump ranges, and those before the record counts, since each
// check relies on the one before it.
void CheckDirectory(const Reader& file, std::string_view name)
{
    if (!file.HasKnownVersion()) {
        Sys::Drop("CM_LoadMap: %s has wrong version number (%i should be %i for Kd or %i for Mv3)", name,
                  file.Version(), VERSION_KD, VERSION_MV3);
    }
    file.CheckLumpRanges();
    for (const LumpRule& rule : LUMP_RULES) {
        if (!file.HasWholeRecords(rule.lump)) {
            Sys::Drop(rule.whenRagged);
        }
        if (rule.whenEmpty && file.Count(rule.lump) == 0) {
            Sys::Drop(rule.whenEmpty);
        }
    }
}

// Does no range check of its own, and the span dangles if the vector reallocates. Callers pass a
// list that is already complete.
template <typename T>
std::span<const T> Stretch(const std::vector<T>& all, int32_t first, int32_t count)
{
    return std::span(all).subspan(first, count);
}

const Material& ShaderOf(const collisionMap_t& map, int32_t number, const char* dropFormat)
{
    if (number < 0 || number >= std::ssize(map.shaders)) {
        Sys::Drop(dropFormat, number);
    }
    return map.shaders[number];
}

void LoadLeaves(const Reader& file, collisionMap_t& map)
{
    map.leafBrushes = file.Records<int32_t>(LUMP_LEAF_BRUSHES);
    map.leafSurfaces = file.LeafSurfaces();

    int32_t areaCount = 0;
    for (const Leaf& leaf : file.Leaves()) {
        map.leaves.push_back({leaf.cluster, leaf.area,
                              Stretch(map.leafBrushes, leaf.firstLeafBrush, leaf.leafBrushCount),
                              Stretch(map.leafSurfaces, leaf.firstLeafSurface, leaf.leafSurfaceCount)});
        // The highest number plus one gives the count, so a cluster of -1 adds nothing.
        map.numClusters = std::max(map.numClusters, leaf.cluster + 1);
        areaCount = std::max(areaCount, leaf.area + 1);
    }
    map.areas.resize(areaCount);
    // One entry for each ordered pair of areas: a highest area of 2 makes 3 areas and 9 entries.
    map.areaPortals.resize(map.areas.size() * map.areas.size());
}

// Only a component of exactly 1 makes a plane axial. The normal (0, 0, -1) stays non-axial and
// gets just the sign bit of PLANE_Z.
cplane_t ClassifyPlane(const Plane& plane)
{
    cplane_t result{plane.normal, plane.dist, plane.normal == glm::vec3(0) ? PLANE_NON_PLANAR : PLANE_NON_AXIAL, 0};
    for (const planeType_t axis : {PLANE_Z, PLANE_Y, PLANE_X}) {
        if (plane.normal[axis] == 1) {
            result.type = axis;
        }
        if (!(plane.normal[axis] >= 0)) { // not a number counts as negative
            result.signBits |= 1 << axis;
        }
    }
    return result;
}

void LoadPlanes(const Reader& file, collisionMap_t& map)
{
    for (const Plane& plane : file.Records<Plane>(LUMP_PLANES)) {
        map.planes.push_back(ClassifyPlane(plane));
    }
}

// Relies on the first six sides being axial, in the order -x, +x, -y, +y, -z, +z. The normal of a
// lower side points down its axis, so its distance is negated: a distance of 16 on side 0 means a
// minimum x of -16. Fewer than six sides would be read past the end.
Bounds BoundsOfAxialSides(std::span<const cBrushSide_t> sides)
{
    Bounds bounds;
    for (int axis = 0; axis < 3; ++axis) {
        bounds.mins[axis] = -sides[2 * axis].plane->dist;
        bounds.maxs[axis] = sides[2 * axis + 1].plane->dist;
    }
    return bounds;
}

// Sides come first because each brush keeps a span of them, and the sides in turn point into the
// planes. A brush takes its contents from its own shader, while each side takes surface flags from
// its own.
void LoadBrushes(const Reader& file, collisionMap_t& map)
{
    for (const BrushSide& side : file.BrushSides()) {
        const Material& shader = ShaderOf(map, side.material, "CMod_LoadBrushSides: bad shaderNum: %i");
        map.brushSides.push_back({&map.planes[side.plane], side.plane, shader.surfaceFlags});
    }
    for (const Brush& brush : file.Records<Brush>(LUMP_BRUSHES)) {
        const Material& shader = ShaderOf(map, brush.material, "CMod_LoadBrushes: bad shaderNum: %i");
        const auto sides = Stretch(map.brushSides, brush.firstSide, brush.sideCount);
        map.brushes.push_back({shader.contentFlags, BoundsOfAxialSides(sides), sides, {}});
    }
}

void LoadSubmodels(const Reader& file, collisionMap_t& map)
{
    // Holds 0, 1, 2 and so on, so that a submodel's consecutive brushes can be given as a list of
    // numbers like a leaf's. First brush 10 with count 3 yields the span 10, 11, 12. The longer of
    // the two lumps sets the size, as brushes and surfaces share the list.
    map.sequence.resize(std::max(file.Count(LUMP_BRUSHES), file.Count(LUMP_SURFACES)));
    std::iota(map.sequence.begin(), map.sequence.end(), 0);

    for (const Submodel& submodel : file.Submodels()) {
        cModel_t model{{submodel.mins - SUBMODEL_MARGIN, submodel.maxs + SUBMODEL_MARGIN}, {}};
        // The first submodel is the world, whose brushes are found through the nodes and leaves,
        // so its own lists stay empty.
        if (!map.submodels.empty()) {
            model.leaf.brushes = Stretch(map.sequence, submodel.firstBrush, submodel.brushCount);
            model.leaf.surfaces = Stretch(map.sequence, submodel.firstSurface, submodel.surfaceCount);
        }
        map.submodels.push_back(model);
    }
}

void LoadNodes(const Reader& file, collisionMap_t& map)
{
    for (const Node& node : file.Nodes()) {
        map.nodes.push_back({&map.planes[node.plane], node.children});
    }
}

// Reads the first entity only, up to its closing brace. An early return keeps a perPolyCollision
// that was already seen.
void ReadWorldspawn(collisionMap_t& map)
{
    const char* cursor = map.entityString.c_str();
    for (std::string key; (key = COM_ParseExt2(&cursor, true)) != "}";) {
        if (key.empty()) {
            Log::Warn("unexpected end of entities string while parsing worldspawn");
            return;
        }
        if (key == "{") {
            continue;
        }

        const std::string_view value = COM_ParseExt2(&cursor, false);
        if (Str::IsIEqual(key, "perPolyCollision") && value == "1") {
            Log::Notice("map features per poly collision detection");
            map.perPolyCollision = true;
        } else if (Str::IsIEqual(key, "classname") && !value.empty() && !Str::IsIEqual(value, "worldspawn")) {
            Log::Warn("expected worldspawn, found '%s'", value);
            return;
        }
    }
}

// Must follow LoadLeaves, whose cluster count is used when the file has no visibility and replaced
// when it has. Without visibility, one row with all bits set serves every cluster: 40 clusters
// round up to 64 bytes, more than the one bit each needs.
void LoadVisibility(const Reader& file, collisionMap_t& map)
{
    if (const std::optional<Visibility> visibility = file.ClusterVisibility()) {
        map.vised = true;
        map.numClusters = visibility->clusterCount;
        map.clusterBytes = visibility->rowBytes;
        map.visibility.assign(visibility->rows.begin(), visibility->rows.end());
    } else {
        map.clusterBytes = (map.numClusters + UNVISED_ROW_ALIGNMENT - 1) & ~(UNVISED_ROW_ALIGNMENT - 1);
        map.visibility.assign(map.clusterBytes, UINT8_MAX);
    }
}

// Spans and pointers inside the map refer to the vectors' storage, which stays in place when the
// map is moved out.
collisionMap_t BuildMap(std::string_view name, Util::ByteSpan bytes)
{
    const Reader file(bytes, name);
    CheckDirectory(file, name);
    file.CheckBrushReferences();

    collisionMap_t map;
    map.shaders = file.Materials();
    LoadLeaves(file, map);
    LoadPlanes(file, map);
    LoadBrushes(file, map);
    LoadSubmodels(file, map);
    LoadNodes(file, map);
    map.entityString = file.Entities();
    // Sets perPolyCollision, which decides whether CMod_LoadSurfaces gives triangle soups facets.
    ReadWorldspawn(map);
    LoadVisibility(file, map);
    CMod_LoadSurfaces(file, map);
    CMod_CreateBrushEdges(map);
    return map;
}

// Has no nodes, so every point falls in leaf 0 and has no contents.
collisionMap_t EmptyMap()
{
    collisionMap_t map;
    map.leaves.resize(1);
    map.submodels.resize(1);
    map.numClusters = 1;
    map.areas.resize(1);
    map.areaPortals.resize(1);
    return map;
}

} // namespace

void CM_LoadMap(std::string_view name)
{
    cmLog.Debug("CM_LoadMap(%s)", name);

    const std::string path = Str::Format("maps/%s.bsp", name);
    std::error_code error;
    const std::string bytes = FS::PakPath::ReadFile(path, error);
    if (error) {
        Sys::Drop("Could not load %s", path);
    }
    CM_LoadMapFromMemory(name, Util::AsBytes(bytes));
    // Set last, because loading from memory replaces the whole of `cm`. A failed read drops
    // earlier and leaves the previous map in place.
    cm.path = path;
}

void CM_LoadMapFromMemory(std::string_view name, Util::ByteSpan bytes)
{
    // Cleared before building, so a drop inside BuildMap leaves an empty `cm` instead of the old
    // map.
    CM_ClearMap();
    cm = name.empty() ? EmptyMap() : BuildMap(name, bytes);
    CM_FloodAllAreas();
}

// Ends the life of references and spans the queries handed out from `cm`.
void CM_ClearMap()
{
    cm = {};
}
