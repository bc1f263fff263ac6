// The world's spatial structure: planes, nodes and leaves, submodels, fog volumes and visibility.
#include "core/error.h"
#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/surface/draw_surf.h"
#include "renderer/tr_model/model.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_world/load_steps.h"
#include "renderer/tr_world/records.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The rows of a visibility lump, each padded with zeros to whole words. A row's last bytes are merged like the rest,
// short of a word or not: a union without them would hide clusters that can be seen.
class WordRows {
public:
    using Word = uint64_t;
    static constexpr int WORD_BITS = sizeof(Word) * CHAR_BIT;

    WordRows(std::span<const uint8_t> rows, size_t rowBytes, int count)
        : rowWords((rowBytes + sizeof(Word) - 1) / sizeof(Word)), words(rowWords * count)
    {
        for (int row = 0; row < count; row++) {
            std::memcpy(&words[row * rowWords], &rows[row * rowBytes], rowBytes);
        }
    }

    std::span<const Word> Row(int row) const { return std::span(words).subspan(row * rowWords, rowWords); }
    size_t RowWords() const { return rowWords; }

private:
    size_t rowWords;
    std::vector<Word> words;
};

// For each row, the first row with the same bytes.
std::vector<int> FirstOfEqualRows(std::span<const uint8_t> rows, size_t rowBytes, int count)
{
    std::vector<int> first(count);
    std::unordered_map<std::string_view, int> seen;
    seen.reserve(count);
    for (int row = 0; row < count; row++) {
        const std::string_view bytes(reinterpret_cast<const char*>(&rows[row * rowBytes]), rowBytes);
        first[row] = seen.try_emplace(bytes, row).first->second;
    }
    return first;
}

// In merged words and visited bits: more than the largest worlds of the visibility tools need, and about a second.
constexpr int64_t WIDENING_BUDGET = int64_t{1} << 30;

// Widens one row into sum. Every widened row lies within the union of all rows, so a row that reaches it is done.
struct Widening {
    const WordRows& rows;
    const std::vector<int>& first;
    std::span<const WordRows::Word> everything;
    std::vector<int> mergedInto; // by first row: the last row that merged it
    int64_t budget = WIDENING_BUDGET;

    // False when the budget runs out first.
    bool Widen(int row, std::span<WordRows::Word> sum)
    {
        const std::span<const WordRows::Word> own = rows.Row(row);
        std::ranges::copy(own, sum.begin());
        if (std::ranges::equal(sum, everything)) {
            return true;
        }
        for (size_t w = 0; w < own.size(); w++) {
            for (WordRows::Word bits = own[w]; bits; bits &= bits - 1) {
                if (budget <= 0) {
                    return false;
                }
                budget--;
                const size_t seen = w * WordRows::WORD_BITS + std::countr_zero(bits);
                if (seen >= first.size() || mergedInto[first[seen]] == row) {
                    continue;
                }
                mergedInto[first[seen]] = row;
                budget -= std::ssize(sum);
                if (Merge(sum, rows.Row(first[seen]))) {
                    return true;
                }
            }
        }
        return true;
    }

    // True when the sum has become the union of all rows.
    bool Merge(std::span<WordRows::Word> sum, std::span<const WordRows::Word> more) const
    {
        WordRows::Word missing = 0;
        for (size_t i = 0; i < sum.size(); i++) {
            sum[i] |= more[i];
            missing |= sum[i] ^ everything[i];
        }
        return missing == 0;
    }
};

// For each cluster: what it sees, and what those clusters see. Equal rows are widened once, and a row merges each
// distinct row once. A row that the budget leaves unfinished becomes the union of all rows, which errs on the side of
// "visible", as a missing row does.
std::span<const uint8_t> WidenedRows(const world_t& world)
{
    const size_t rowBytes = world.clusterBytes;
    const int count = world.numClusters;
    const WordRows rows(world.vis, rowBytes, count);
    const std::vector<int> first = FirstOfEqualRows(world.vis, rowBytes, count);

    std::vector<WordRows::Word> everything(rows.RowWords());
    for (int row = 0; row < count; row++) {
        if (first[row] == row) {
            std::ranges::transform(everything, rows.Row(row), everything.begin(), std::bit_or());
        }
    }

    const std::span<uint8_t> widened = R_HunkArray<uint8_t>(world.vis.size());
    std::vector<WordRows::Word> sum(rows.RowWords());
    Widening widening{rows, first, everything, std::vector<int>(count, -1)};
    int unfinished = 0;
    for (int row = 0; row < count; row++) {
        if (first[row] != row) {
            std::memcpy(&widened[row * rowBytes], &widened[first[row] * rowBytes], rowBytes);
            continue;
        }
        if (!widening.Widen(row, sum)) {
            std::ranges::copy(everything, sum.begin());
            unfinished++;
        }
        std::memcpy(&widened[row * rowBytes], sum.data(), rowBytes);
    }
    if (unfinished) {
        Log::Warn("%s: the visibility of %d of its %d clusters is too costly to widen, so they count as seeing all "
                  "that any cluster sees",
                  world.name, unfinished, count);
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
