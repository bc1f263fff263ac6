// Finds what a view sees of the world: marks the leaves that its cluster can see, then walks the marked part of the
// tree from front to back.
#include "renderer/tr_main/world_walk.h"

#include "core/error.h"
#include "core/log/log.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/matrix.h"
#include "renderer/tr_common/surface/draw_surf.h"
#include "renderer/tr_main/decal_culling.h"
#include "renderer/tr_main/decals.h"
#include "renderer/tr_main/projection.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_world/vis_marks.h"
#include "renderer/tr_world/world.h"

#include <climits>
#include <utility>

namespace {

// A face is still drawn from this far behind, because its vertices and its plane are rounded apart.
constexpr float FACE_CULL_MARGIN = 8;

// Bits count from the lowest of each byte: index 10 reads bit 2 of byte 1. The index is not
// checked here, so callers have to bring it into range first.
bool HasBit(std::span<const uint8_t> bits, int index)
{
    return bits[index / CHAR_BIT] & (1 << (index % CHAR_BIT));
}

// Whatever the rows say nothing about counts as visible.
bool ClusterSees(std::span<const uint8_t> rows, int from, int to)
{
    const world_t& world = *tr.world;
    const auto hasRow = [&](int cluster) { return cluster >= 0 && cluster < world.numClusters; };
    if (rows.empty() || !hasRow(from) || !hasRow(to)) {
        // A cluster without a row has nothing to look up, so this answer also keeps the read below
        // inside the rows.
        return true;
    }
    // Each cluster has a row of clusterBytes bytes. The cast makes the product a size_t, which an
    // int might not hold for a large map.
    return HasBit(rows.subspan(static_cast<size_t>(from) * world.clusterBytes), to);
}

// A set bit hides the area. The range test comes before the read, so an area that is negative or
// past the end of the mask counts as shown.
bool IsAreaHidden(int area)
{
    const AreaMask& mask = tr.refdef.areaMask;
    return area >= 0 && area < std::ssize(mask) * CHAR_BIT && HasBit(mask, area);
}

bool IsPotentiallyVisible(const bspNode_t& leaf, int viewCluster)
{
    return ClusterSees(tr.world->vis, viewCluster, leaf.cluster) && !IsAreaHidden(leaf.area);
}

bool FacesAway(const srfSurfaceFace_t& face, cullType_t cullType)
{
    // The view's origin has to be in the same space as the face's plane, which is why it comes
    // from tr.orientation and not from tr.viewParms.
    const bool away = R_FaceLooksAway(face, cullType, tr.orientation.viewOrigin);
    ++(away ? tr.counters.planeCullOut : tr.counters.planeCullIn);
    return away;
}

bool IsOutsideFrustum(const BoundedSurface& surface)
{
    const Bounds local{surface.bounds[0], surface.bounds[1]};
    // The world's boxes are already in world space; those of any other entity have to be
    // transformed before they can meet the frustum.
    const bool inWorldSpace = tr.currentEntity == &tr.worldEntity;
    const cullResult_t result =
        R_CullBox(inWorldSpace ? local : MatrixTransformBounds(tr.orientation.transformMatrix, local));
    tr.counters.boxCull.Count(result);
    return result == CULL_OUT;
}

// Runs the cheap tests before the box test. Data that is not a bounded surface counts as culled.
bool IsCulled(const bspSurface_t& surface, int planeBits)
{
    const BoundedSurface* data = AsBoundedSurface(*surface.data);
    if (!data || (data->surfaceType == SF_GRID && r_nocurves->integer)) {
        return true;
    }
    if (data->surfaceType == SF_FACE && r_facePlaneCull->integer &&
        FacesAway(static_cast<const srfSurfaceFace_t&>(*data), surface.shader->cullType)) {
        return true;
    }
    // No plane bit left means that a box around this surface was found inside all the planes, so a
    // test of its own could not cull it.
    return planeBits != 0 && IsOutsideFrustum(*data);
}

// Adds the leaf's surfaces and widens the view's visible bounds. Neighbouring leaves can share
// surfaces, so the visit stamps see to it that each surface is handled once in a view.
void AddLeaf(const bspNode_t& leaf, int planeBits, uint32_t decalBits)
{
    ++tr.counters.leafs;
    tr.viewParms.visBounds.Add(leaf.bounds);

    for (int i = leaf.firstMarkSurface; i < leaf.firstMarkSurface + leaf.numMarkSurfaces; ++i) {
        // One merged surface may stand for many of the leaves' own, and each of those takes its decals by itself.
        bspSurface_t& drawn = *tr.world->viewLeafSurfaces[i];
        bspSurface_t& own = *tr.world->markSurfaces[i];
        // This has to happen before R_AddWorldSurface, which stamps the drawn surface: where both
        // are the same record, the stamp would already be set and the decals would be lost.
        if (decalBits && own.viewVisitStamp != tr.viewVisitStamp) {
            R_ProjectDecalsOntoSurface(decalBits, own);
        }
        R_AddWorldSurface(drawn, drawn.fogIndex, planeBits);
        // Needed when the leaf's own surface is not the one drawn; otherwise the next leaf that
        // shares it would project the decals again.
        own.viewVisitStamp = tr.viewVisitStamp;
    }
}

// A mark is the slot's current stamp. Each slot has its own, so raising one in ClaimSlot outdates
// that slot's marks at once, without touching a node or another slot.
void Mark(bspNode_t& node)
{
    node.visMarks[tr.visCacheSlot] = tr.visCacheStamps[tr.visCacheSlot];
}

// Makes the slot that holds the marks of the leaf's cluster current, if there is one.
bool ReuseSlot(const bspNode_t& viewLeaf)
{
    for (int slot = 0; slot < MAX_VISCOUNTS; ++slot) {
        if (tr.visCacheClusters[slot] != viewLeaf.cluster) {
            continue;
        }
        // Reported only when the slot changes, so that a view which stays in its cluster does not
        // log each time.
        if (r_showcluster->integer && tr.visCacheClusters[slot] != tr.visCacheClusters[tr.visCacheSlot]) {
            Log::Notice("found cluster:%i  area:%i  index:%i", viewLeaf.cluster, viewLeaf.area, slot);
        }
        tr.visCacheSlot = slot;
        return true;
    }
    return false;
}

// Makes the slot current, with no node marked.
void ClaimSlot(int slot, const bspNode_t& viewLeaf)
{
    tr.visCacheSlot = slot;
    tr.visCacheClusters[slot] = viewLeaf.cluster;
    ++tr.visCacheStamps[slot];

    // R_MarkLeaves claims a slot when this flag is set; clearing it here makes that happen once
    // for each change.
    r_showcluster->modified = false;
    if (r_showcluster->integer) {
        Log::Notice("update cluster:%i  area:%i  index:%i", viewLeaf.cluster, viewLeaf.area, slot);
    }
}

void MarkVisibleLeaves(int viewCluster)
{
    for (bspNode_t& leaf : tr.world->Leaves()) {
        if (IsPotentiallyVisible(leaf, viewCluster)) {
            // Marks the leaf and its ancestors, so that the walk can get down to it. The climb
            // stops at the first marked node, because an earlier climb that marked it went on to
            // the root.
            for (bspNode_t* node = &leaf; node && !R_IsNodeMarked(*node); node = node->parent) {
                Mark(*node);
            }
        }
    }
}

// Takes the place of marking: the leaves are added at once and remembered, so that later views
// with fixed leaves need neither the marks nor the tree.
void AddAndFixVisibleLeaves(int viewCluster)
{
    world_t& world = *tr.world;
    for (bspNode_t& leaf : world.Leaves()) {
        if (leaf.numMarkSurfaces == 0 || !IsPotentiallyVisible(leaf, viewCluster)) {
            continue;
        }
        if (world.numFixedLeaves < MAX_FIXED_LEAVES) {
            world.fixedLeaves[world.numFixedLeaves++] = &leaf;
        }
        // No box around the leaf has been tested, so its surfaces get all plane bits and are
        // tested one by one.
        AddLeaf(leaf, ALL_VIEW_PLANE_BITS, 0);
    }
}

// Makes a slot current whose marks fit the cluster of the PVS origin, and fills it only when no
// remembered slot will do.
void R_MarkLeaves()
{
    const bspNode_t& viewLeaf = R_PointInLeaf(tr.viewParms.pvsOrigin);

    // Read and cleared in a statement of its own, since the || below would skip it whenever
    // r_novis has changed as well.
    const bool areasChanged = std::exchange(tr.refdef.areaMaskModified, false);
    if (std::exchange(r_novis->modified, false) || areasChanged) {
        // The slots are known by their cluster alone, but their marks also depend on the area mask
        // and on r_novis. A change of either makes them all stale.
        tr.visCacheClusters = {};
        ClaimSlot(0, viewLeaf);
    } else if (r_showcluster->modified || !ReuseSlot(viewLeaf)) {
        // Moves on to the next slot, from 4 back to 0, so the one in use until now, such as that
        // of a mirror's parent, keeps its marks.
        ClaimSlot((tr.visCacheSlot + 1) % MAX_VISCOUNTS, viewLeaf);
    } else {
        return;
    }

    // Without a cluster there is no row to consult, so the whole tree is marked and only the
    // frustum is left to cull it.
    if (r_novis->integer || viewLeaf.cluster == NO_CLUSTER) {
        for (bspNode_t& node : tr.world->nodes) {
            Mark(node);
        }
    } else if (tr.refdef.flags & RDF_FIXED_LEAVES) {
        // This slot gets no marks. If it kept its cluster, ReuseSlot would find it later and the
        // walk would see an empty world.
        tr.visCacheClusters[tr.visCacheSlot].reset();
        AddAndFixVisibleLeaves(viewLeaf.cluster);
    } else {
        MarkVisibleLeaves(viewLeaf.cluster);
    }
}

// A subtree still to be walked, with the frustum planes and decal projectors that are undecided for it.
struct Subtree {
    bspNode_t* node;
    int planeBits;
    uint32_t decalBits;
};

void RecordVisit(bspNode_t* node)
{
    // A leaf that hangs from several nodes is visited more than once.
    BackEndFrameData& frame = R_CurrentFrameData();
    // Visits beyond this limit go unrecorded, but the walk itself carries on.
    if (frame.numVisitedNodes < std::ssize(tr.world->nodes)) {
        frame.visitedNodes[frame.numVisitedNodes++] = node;
    }
}

// The recursion has a stack of its own, since a map decides how deep its tree is.
void R_RecursiveWorldNode(bspNode_t* root, int planeBits, uint32_t decalBits)
{
    // Static, so its memory serves the next walk too. For the same reason the function must not be
    // entered again while a walk is running.
    static std::vector<Subtree> waiting;
    waiting.assign(1, {root, planeBits, decalBits});

    while (!waiting.empty()) {
        // A copy, because the entry is popped at once and the pushes below may move the list's
        // storage.
        Subtree subtree = waiting.back();
        waiting.pop_back();

        const bspNode_t& node = *subtree.node;
        // An unmarked node ends its whole subtree. A leaf without surfaces is dropped as well, and
        // so does not widen the visible bounds.
        if (!R_IsNodeMarked(node) || (node.IsLeaf() && node.numMarkSurfaces == 0)) {
            continue;
        }
        if (!r_nocull->integer && !R_ClipBoxToView(node.bounds, subtree.planeBits)) {
            continue;
        }
        RecordVisit(subtree.node);
        subtree.decalBits = R_DecalProjectorsInBounds(subtree.decalBits, node.bounds);

        if (node.IsLeaf()) {
            AddLeaf(node, subtree.planeBits, subtree.decalBits);
            continue;
        }
        // The near child is pushed last and so popped first, and its whole subtree is done before
        // the far one starts. At distance 5, child 1 is pushed, then child 0, which comes next.
        const int nearSide = PlaneDistance(*node.plane, tr.viewParms.orientation.origin) > 0 ? 0 : 1;
        waiting.push_back({node.children[1 - nearSide], subtree.planeBits, subtree.decalBits});
        waiting.push_back({node.children[nearSide], subtree.planeBits, subtree.decalBits});
    }
}

} // namespace

bspNode_t& R_PointInLeaf(const glm::vec3& point)
{
    if (!tr.world) {
        Sys::Drop("R_PointInLeaf: bad model");
    }
    bspNode_t* node = &tr.world->nodes.front();
    while (!node->IsLeaf()) {
        // A point exactly on the plane goes to child 1, as it does in the walk above.
        node = node->children[PlaneDistance(*node->plane, point) > 0 ? 0 : 1];
    }
    return *node;
}

// Reads the row of the first point's cluster only. Area masks play no part, and a point without a
// cluster counts as seen.
bool R_inPVS(const glm::vec3& one, const glm::vec3& other)
{
    const int from = R_PointInLeaf(one).cluster;
    return ClusterSees(tr.world->vis, from, R_PointInLeaf(other).cluster);
}

bool R_inPVVS(const glm::vec3& one, const glm::vec3& other)
{
    const int from = R_PointInLeaf(one).cluster;
    return ClusterSees(tr.world->pvvsRows, from, R_PointInLeaf(other).cluster);
}

// With the margin of 8, a front-sided face is still drawn from 5 units behind its plane but not
// from 9. Only the two one-sided cull types can look away.
bool R_FaceLooksAway(const srfSurfaceFace_t& face, cullType_t cullType, const glm::vec3& point)
{
    const float distance = PlaneDistance(face.plane, point);
    return (cullType == CULL_FRONT_SIDED && distance < -FACE_CULL_MARGIN) ||
           (cullType == CULL_BACK_SIDED && distance > FACE_CULL_MARGIN);
}

bool R_AddWorldSurface(bspSurface_t& surface, int fogNum, int planeBits)
{
    // The stamp is set before the culling, so a culled surface is not tested again from another
    // leaf. The result therefore says that it was new to this view, not that it was drawn.
    if (std::exchange(surface.viewVisitStamp, tr.viewVisitStamp) == tr.viewVisitStamp) {
        return false;
    }
    if (r_nocull->integer || !IsCulled(surface, planeBits)) {
        R_AddDrawSurf(surface.data, surface.shader, surface.lightmapNum, fogNum, true);
    }
    return true;
}

void R_AddWorldSurfaces()
{
    world_t& world = *tr.world;
    // IsOutsideFrustum compares with this to tell that boxes need no transform.
    tr.currentEntity = &tr.worldEntity;
    tr.viewParms.visBounds = Bounds::Empty();

    // The first view with this flag finds the list empty and goes on to R_MarkLeaves, which fills
    // it; later ones stop here, with no walk and no decals.
    if ((tr.refdef.flags & RDF_FIXED_LEAVES) && world.numFixedLeaves > 0) {
        for (const bspNode_t* leaf : std::span(world.fixedLeaves).first(world.numFixedLeaves)) {
            AddLeaf(*leaf, ALL_VIEW_PLANE_BITS, 0);
        }
        return;
    }

    // While locked, the walk keeps using the marks of the current slot, wherever the camera goes.
    if (!r_lockpvs->integer) {
        R_MarkLeaves();
    }
    R_CurrentFrameData().numVisitedNodes = 0;
    R_RecursiveWorldNode(&world.nodes.front(), ALL_VIEW_PLANE_BITS, tr.refdef.decalBits);
    R_AddDecalSurfaces(world.models[0]);
}
