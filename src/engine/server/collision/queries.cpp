// Finds the leaf, the contents and the visibility row of a place.
#include "server/collision/queries.h"

#include "core/error.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <climits>

// Answers questions about a place from the loaded map in `cm`, without changing the map. A point
// goes down the node tree to a leaf, whose brushes give its contents and whose cluster picks a
// visibility row. Model handles lead to a submodel of the map or to the built-in box model.
int c_pointcontents;
int c_traces;
int c_brush_traces;
int c_patch_traces;
int c_trisoup_traces;

namespace {

constexpr float BOUNDS_EPSILON = 0.125f;

// The box model is one brush. Nothing gives it a size, so it holds the origin alone.
const cModel_t box_model;
const cplane_t box_planes[] = {
    GeneralPlane({1, 0, 0}, 0),  GeneralPlane({-1, 0, 0}, 0), GeneralPlane({0, 1, 0}, 0),
    GeneralPlane({0, -1, 0}, 0), GeneralPlane({0, 0, 1}, 0),  GeneralPlane({0, 0, -1}, 0),
};
const cBrushSide_t box_sides[] = {{&box_planes[0], 0, 0}, {&box_planes[1], 1, 0}, {&box_planes[2], 2, 0},
                                  {&box_planes[3], 3, 0}, {&box_planes[4], 4, 0}, {&box_planes[5], 5, 0}};
const cBrush_t box_brush{CONTENTS_BODY, {}, box_sides, {}};

// The bounds test spares distant brushes the plane tests. A point exactly on a side counts as
// inside.
int ContentsAt(const cBrush_t& brush, const glm::vec3& point)
{
    const auto isBehind = [&](const cBrushSide_t& side) {
        return glm::dot(point, side.plane->normal) <= side.plane->dist;
    };
    const bool isNear = brush.bounds.Intersects({point - BOUNDS_EPSILON, point + BOUNDS_EPSILON});
    return isNear && std::ranges::all_of(brush.sides, isBehind) ? brush.contents : 0;
}

bool IsLeaf(int leaf)
{
    return leaf >= 0 && leaf < std::ssize(cm.leaves);
}

} // namespace

// Submodels take precedence over the two special handles, which both give the same box model. A
// submodel reference lasts only until the map is cleared.
const cModel_t& CM_ClipHandleToModel(int handle)
{
    if (handle < 0) {
        Sys::Drop("CM_ClipHandleToModel: bad handle %i", handle);
    }
    if (handle < std::ssize(cm.submodels)) {
        return cm.submodels[handle];
    }
    if (handle != BOX_MODEL_HANDLE && handle != CAPSULE_MODEL_HANDLE) {
        Sys::Drop("CM_ClipHandleToModel: bad handle %i (max %d)", handle, cm.submodels.size());
    }
    return box_model;
}

int CM_PointContents(const glm::vec3& point, int model)
{
    if (cm.nodes.empty()) {
        return 0;
    }

    const cLeaf_t& leaf = model == 0 ? cm.leaves[CM_LeafOfPoint(point)] : CM_ClipHandleToModel(model).leaf;
    // Compared by address, because the box model's leaf lists no brushes and its brush is kept
    // apart from the map's.
    if (&leaf == &box_model.leaf) {
        return ContentsAt(box_brush, point);
    }
    if (leaf.area == WorldFile::NO_AREA) {
        return CONTENTS_SOLID;
    }

    int contents = 0;
    for (const int32_t brush : leaf.brushes) {
        // Overlapping brushes add up: contents 1 and 32 give 33.
        contents |= ContentsAt(cm.brushes[brush], point);
    }
    return contents;
}

// A child of 0 or more is another node, a negative one encodes a leaf. Descents are counted, but
// not the early return.
int CM_LeafOfPoint(const glm::vec3& point)
{
    if (cm.nodes.empty()) {
        return 0;
    }

    int32_t child = 0;
    while (child >= 0) {
        const cNode_t& node = cm.nodes[child];
        const cplane_t& plane = *node.plane;
        // An axial plane's normal is 1 on its axis, so the coordinate equals the dot product.
        const float along = plane.type <= PLANE_Z ? point[plane.type] : glm::dot(point, plane.normal);
        child = node.children[along - plane.dist >= 0 ? 0 : 1];
    }
    ++c_pointcontents;
    return WorldFile::LeafChild(child);
}

int CM_LeafArea(int leaf)
{
    if (!IsLeaf(leaf)) {
        Sys::Drop("CM_LeafArea: bad number");
    }
    return cm.leaves[leaf].area;
}

// Unlike CM_LeafArea, answers a bad number with -1 instead of dropping.
int CM_ClusterOfLeaf(int leaf)
{
    return IsLeaf(leaf) ? cm.leaves[leaf].cluster : -1;
}

std::span<const uint8_t> CM_ClusterVisibility(int cluster)
{
    if (cm.visibility.empty()) {
        return {};
    }
    // An unvised map has just row 0, which a cluster out of range gets as well. With 8 bytes to a
    // row, cluster 3 starts at byte 24.
    const size_t row = cm.vised && cluster >= 0 && cluster < cm.numClusters ? cluster : 0;
    return std::span(cm.visibility).subspan(row * cm.clusterBytes, cm.clusterBytes);
}

// Bits run from the lowest up: cluster 10 is bit 2 of byte 1. An empty or short row shows nothing
// beyond its end.
bool CM_RowShowsCluster(std::span<const uint8_t> row, int cluster)
{
    return cluster >= 0 && cluster < cm.numClusters && cluster / CHAR_BIT < std::ssize(row) &&
           (row[cluster / CHAR_BIT] >> (cluster % CHAR_BIT) & 1) != 0;
}

void CM_DrawDebugSurface(void (*)(int, int, float*)) {}
