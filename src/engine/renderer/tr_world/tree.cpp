// The world's spatial structure: planes, nodes and leaves, submodels, fog volumes and visibility.
#include "core/error.h"
#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "renderer/tr_cmds/frame_data.h"
#include "renderer/tr_main/draw_surf.h"
#include "renderer/tr_main/tr.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_world/load_steps.h"
#include "renderer/tr_world/records.h"

#include <climits>
#include <cstring>

using namespace WorldFile;

namespace {

constexpr float GLOBAL_FOG_EXTENT = 131072;

// The fog image is opaque from this coordinate on.
constexpr float FOG_OPAQUE_COORDINATE = 0.125f;

constexpr int NO_VIS_ROW_GRANULE = 64;

// A leaf that several nodes share gets the last of them, front sides being walked first.
void R_SetParent(bspNode_t* root, bspNode_t* rootParent)
{
    for (std::vector pending{std::pair{root, rootParent}}; !pending.empty();) {
        const auto [node, parent] = pending.back();
        pending.pop_back();
        node->parent = parent;
        if (!node->IsLeaf()) {
            pending.emplace_back(node->children[1], node);
            pending.emplace_back(node->children[0], node);
        }
    }
}

bspNode_t DecisionNode(const Node& record, const world_t& world)
{
    const auto child = [&](int32_t number) {
        return number >= 0 ? &world.nodes[number] : &world.Leaves()[LeafChild(number)];
    };
    bspNode_t node{};
    node.contents = CONTENTS_NODE;
    node.bounds = {record.mins, record.maxs};
    node.plane = &world.planes[record.plane];
    node.children = {child(record.children[0]), child(record.children[1])};
    return node;
}

bspNode_t LeafNode(const Leaf& record)
{
    bspNode_t leaf{};
    leaf.bounds = {record.mins, record.maxs};
    leaf.cluster = record.cluster;
    leaf.area = record.area;
    leaf.firstMarkSurface = record.firstLeafSurface;
    leaf.numMarkSurfaces = record.leafSurfaceCount;
    return leaf;
}

void AllocateTraversalLists(size_t numNodes)
{
    for (BackEndFrameData* frame : backEndData) {
        if (frame) {
            frame->visitedNodes = R_HunkArray<bspNode_t*>(numNodes).data();
            frame->numVisitedNodes = 0;
        }
    }
}

// The brushes, as far as fog volumes need them.
struct FogBrushes {
    std::vector<Brush> brushes;
    std::vector<BrushSide> sides;
    std::span<const cplane_t> planes;

    const cplane_t& SidePlane(int64_t side) const { return planes[sides[side].plane]; }
};

void SetFogShape(bspFog_t& fog, const Fog& record, const FogBrushes& shapes)
{
    if (record.brush < 0 || record.brush >= std::ssize(shapes.brushes)) {
        Sys::Drop("fog brushNumber out of range");
    }
    const int64_t firstSide = shapes.brushes[record.brush].firstSide;
    if (firstSide < 0 || firstSide + AXIAL_SIDE_COUNT > std::ssize(shapes.sides)) {
        Sys::Drop("fog brush sideNumber out of range");
    }
    for (int axis = 0; axis < 3; axis++) {
        fog.bounds.mins[axis] = -shapes.SidePlane(firstSide + 2 * axis).dist;
        fog.bounds.maxs[axis] = shapes.SidePlane(firstSide + 2 * axis + 1).dist;
    }

    fog.hasSurface = record.visibleSide >= 0 && firstSide + record.visibleSide < std::ssize(shapes.sides);
    if (fog.hasSurface) {
        const cplane_t& plane = shapes.SidePlane(firstSide + record.visibleSide);
        fog.surface = -glm::vec4(plane.normal, plane.dist);
    }
}

bspFog_t FogVolume(const Fog& record, const FogBrushes& shapes)
{
    bspFog_t fog{};
    fog.originalBrushNumber = record.brush;
    if (record.brush == GLOBAL_FOG_BRUSH) {
        fog.bounds = {glm::vec3(-GLOBAL_FOG_EXTENT), glm::vec3(GLOBAL_FOG_EXTENT)};
    } else {
        SetFogShape(fog, record, shapes);
    }

    const shader_t* material = R_FindShader(record.name, shaderType_t::Model);
    fog.materialColor = material->fogColor;
    fog.depthForOpaque = material->fogDepthForOpaque;
    fog.color = {fog.materialColor * tr.identityLight, 1};
    fog.texCoordScale = FOG_OPAQUE_COORDINATE / std::max(1.0f, fog.depthForOpaque);
    return fog;
}

// A word at a time: large maps do this millions of times.
void AddRow(std::span<uint8_t> sum, std::span<const uint8_t> row)
{
    size_t i = 0;
    for (uint64_t word, more; i + sizeof(word) <= sum.size(); i += sizeof(word)) {
        std::memcpy(&word, &sum[i], sizeof(word));
        std::memcpy(&more, &row[i], sizeof(word));
        word |= more;
        std::memcpy(&sum[i], &word, sizeof(word));
    }
    for (; i < sum.size(); i++) {
        sum[i] |= row[i];
    }
}

// For each cluster: what it sees, and what those clusters see.
std::span<const uint8_t> WidenedRows(const world_t& world)
{
    const size_t rowBytes = world.clusterBytes;
    const std::span<uint8_t> widened = R_HunkCopy(world.vis);
    for (int from = 0; from < world.numClusters; from++) {
        const std::span<const uint8_t> row = world.vis.subspan(from * rowBytes, rowBytes);
        for (int seen = 0; seen < world.numClusters; seen++) {
            if (row[seen / CHAR_BIT] >> (seen % CHAR_BIT) & 1) {
                AddRow(widened.subspan(from * rowBytes, rowBytes), world.vis.subspan(seen * rowBytes, rowBytes));
            }
        }
    }
    return widened;
}

} // namespace

void R_LoadPlanes(const Reader& file, world_t& world)
{
    Log::Debug("...loading planes");
    R_RequireWholeRecords(file, world, {LUMP_PLANES});
    world.planes = R_HunkArray<cplane_t>(file.Count(LUMP_PLANES));
    std::ranges::transform(file.Records<Plane>(LUMP_PLANES), world.planes.begin(),
                           [](const Plane& plane) { return R_WorldPlane(plane.normal, plane.dist); });
}

void R_LoadMarkSurfaces(const Reader& file, world_t& world)
{
    Log::Debug("...loading mark surfaces");
    R_RequireWholeRecords(file, world, {LUMP_LEAF_SURFACES});
    world.markSurfaces = R_HunkArray<bspSurface_t*>(file.Count(LUMP_LEAF_SURFACES));
    std::ranges::transform(file.Records<int32_t>(LUMP_LEAF_SURFACES), world.markSurfaces.begin(), [&](int32_t number) {
        if (number < 0 || number >= std::ssize(world.surfaces)) {
            Sys::Drop("LoadMap: invalid surface number %d", number);
        }
        return &world.surfaces[number];
    });
    world.viewLeafSurfaces = R_HunkCopy(world.markSurfaces);
}

void R_LoadNodesAndLeaves(const Reader& file, world_t& world)
{
    Log::Debug("...loading nodes and leaves");
    R_RequireWholeRecords(file, world, {LUMP_NODES, LUMP_LEAVES});
    const std::vector<Leaf> leaves = file.Leaves();
    const std::vector<Node> nodes = file.Nodes();

    world.nodes = R_HunkArray<bspNode_t>(nodes.size() + leaves.size());
    world.numInnerNodes = static_cast<int>(nodes.size());
    std::ranges::transform(nodes, world.nodes.begin(), [&](const Node& node) { return DecisionNode(node, world); });
    std::ranges::transform(leaves, world.Leaves().begin(), LeafNode);
    for (const Leaf& leaf : leaves) {
        world.numClusters = std::max(world.numClusters, leaf.cluster + 1);
    }

    R_SetParent(&world.nodes[0], nullptr);
    AllocateTraversalLists(world.nodes.size());
}

void R_LoadSubmodels(const Reader& file, world_t& world)
{
    Log::Debug("...loading submodels");
    R_RequireWholeRecords(file, world, {LUMP_SUBMODELS});
    const std::vector<Submodel> records = file.Submodels();
    world.models = R_HunkArray<bspModel_t>(records.size());
    for (size_t i = 0; i < records.size(); i++) {
        model_t* model = R_AllocModel();
        if (!model) {
            Sys::Drop("R_LoadSubmodels: R_AllocModel() failed");
        }
        Mv_strncpyz(model->name, Str::Format("*%d", i));
        model->type = MOD_BSP;
        model->bsp = &world.models[i];
        model->bsp->bounds = {records[i].mins, records[i].maxs};
        model->bsp->surfaces = world.surfaces.subspan(records[i].firstSurface, records[i].surfaceCount);
        model->bsp->decals = R_HunkArray<worldDecal_t>(i == 0 ? MAX_WORLD_DECALS : MAX_SUBMODEL_DECALS);
    }
}

void R_LoadFogs(const Reader& file, world_t& world)
{
    Log::Debug("...loading fogs");
    R_RequireWholeRecords(file, world, {LUMP_FOGS});
    const std::vector<Fog> records = file.Fogs();
    // The sort key has room for so many numbers only, and every poly and entity of a frame looks through all fogs.
    if (records.size() > SORT_FOG.Mask()) {
        file.Refuse(Str::Format("the world has more than %d fogs", SORT_FOG.Mask()));
    }
    world.fogs = R_HunkArray<bspFog_t>(records.size() + 1);
    world.globalFog = -1;
    if (records.empty()) {
        Log::Debug("no fog volumes loaded");
        return;
    }

    R_RequireWholeRecords(file, world, {LUMP_BRUSHES, LUMP_BRUSH_SIDES});
    const FogBrushes shapes{file.Records<Brush>(LUMP_BRUSHES), file.BrushSides(), world.planes};
    for (int number = 1; number < std::ssize(world.fogs); number++) {
        const bspFog_t& fog = world.fogs[number] = FogVolume(records[number - 1], shapes);
        if (fog.originalBrushNumber == GLOBAL_FOG_BRUSH) {
            world.globalFog = number;
            world.savedGlobalFog = {fog.materialColor, fog.depthForOpaque};
        }
    }
    Log::Debug("%i fog volumes loaded", world.fogs.size());
}

void R_LoadVisibility(const Reader& file, world_t& world)
{
    Log::Debug("...loading visibility");
    const int granules = (world.numClusters + NO_VIS_ROW_GRANULE - 1) / NO_VIS_ROW_GRANULE;
    const std::span<uint8_t> allVisible = R_HunkArray<uint8_t>(granules * NO_VIS_ROW_GRANULE);
    std::ranges::fill(allVisible, UINT8_MAX);
    world.noVisRow = allVisible;

    const std::optional<Visibility> visibility = file.ClusterVisibility();
    if (!visibility) {
        return;
    }
    world.numClusters = visibility->clusterCount;
    world.clusterBytes = visibility->rowBytes;

    // The owner of external rows frees them with its next map, which may come before the renderer's next start.
    const Util::ByteSpan own = visibility->rows;
    world.vis = R_HunkCopy(tr.externalVisData ? Util::ByteSpan(tr.externalVisData, own.size()) : own);
    world.pvvsRows = WidenedRows(world);
}
