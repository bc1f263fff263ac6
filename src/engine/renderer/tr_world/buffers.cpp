// The world's static buffers, ordered so that surfaces that are drawn alike lie side by side.
#include "renderer/tr_vbo/buffers.h"

#include "core/log/log.h"
#include "core/scope_guard.h"
#include "core/text/format.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/cvars/buffers.h"
#include "renderer/tr_shade_calc/autosprite.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_world/load_steps.h"
#include "renderer/tr_world/records.h"

#include <map>
#include <tuple>

namespace {

// Packs the meshes of the world's surfaces into one static vertex buffer and one index buffer. A
// single sorted list of entries drives all the steps, so its order is the order in the buffers.
// GatherMeshes gives each mesh its place, Upload fills the buffers by running the meshes through
// the batch in that same order, and MergeLeafSurfaces relies on both the places and the buffers.
// Merging then swaps each group in the leaves' view lists for one surface that covers the group's
// stretch of the index buffer.
constexpr int TRIANGLE_INDEXES = 3;
// Outside the range of real groups, which are numbered by the index of their first member and so
// start at 0.
constexpr int NO_GROUP = -1;

// A surface on its way into the buffers.
struct Entry {
    bspSurface_t* surface;
    WorldMesh* mesh;

    // Surfaces of one leaf that are drawn alike form a group, and are drawn as one.
    int group = NO_GROUP;
    // Until a partner turns up, this is just the last leaf that lists the surface. It serves as a
    // sort key.
    int leaf = 0;
    int position = -1; // in that leaf's list
};

// Sky and portal surfaces are read back from the batch, so they have to pass through it.
WorldMesh* BufferedMesh(const bspSurface_t& surface)
{
    return surface.shader->isSky || surface.shader->isPortal ? nullptr : AsWorldMesh(*surface.data);
}

// Surfaces have to agree in all three to be drawn as one. The shader comes first, so it is also
// the main sort key.
auto DrawState(const bspSurface_t& surface)
{
    return std::tuple(surface.shader->index, surface.lightmapNum, surface.fogIndex);
}

// True when `a` lies first in the buffers. The members of a group end up next to each other.
bool LeafSurfaceCompare(const Entry& a, const Entry& b)
{
    return std::tuple(DrawState(*a.surface), a.leaf, a.position) <
           std::tuple(DrawState(*b.surface), b.leaf, b.position);
}

// `entries` has one element for each of the world's surfaces. A surface stays with the first leaf that has a partner
// for it.
void AssignGroups(const world_t& world, int leafNumber, std::span<Entry> entries)
{
    const bspNode_t& leaf = world.Leaves()[leafNumber];
    // For each draw state, the first surface of this leaf that has it, and that surface's place in
    // the list.
    std::map<decltype(DrawState({})), std::pair<Entry*, int>> heads;
    for (int position = 0; position < leaf.numMarkSurfaces; position++) {
        // Mark surfaces point into world.surfaces, so the difference is the surface's number and
        // also its place in entries. This holds only while entries is still unsorted and complete.
        Entry& entry = entries[world.markSurfaces[leaf.firstMarkSurface + position] - world.surfaces.data()];
        // A surface that has found its group in an earlier leaf is left there, so none is in two
        // groups.
        if (!entry.mesh || entry.group != NO_GROUP) {
            continue;
        }
        entry.leaf = leafNumber;
        // The first surface with a state stays the head, and later ones find it here. If a leaf
        // lists A, B, C and only A and C are alike, A is entered at position 0, C joins it with
        // position 2, and B stays alone.
        const auto [head, headPosition] = heads.try_emplace(DrawState(*entry.surface), &entry, position).first->second;
        if (head != &entry) {
            entry.group = head->group = static_cast<int>(head - entries.data());
            entry.position = position;
            // Set only once there is a partner. Lone surfaces keep -1 and so sort ahead of a group
            // with the same state and leaf, never into the middle of it.
            head->position = headPosition;
        }
    }
}

std::vector<Entry> SortedEntries(const world_t& world)
{
    std::vector<Entry> entries;
    for (bspSurface_t& surface : world.surfaces) {
        entries.push_back({&surface, BufferedMesh(surface)});
    }
    for (int leaf = 0; leaf < std::ssize(world.Leaves()); leaf++) {
        AssignGroups(world, leaf, entries);
    }
    // Has to wait until all the leaves are done, because AssignGroups finds entries by surface
    // number. From here on, group numbers are mere labels.
    std::erase_if(entries, [](const Entry& entry) { return !entry.mesh; });
    std::ranges::stable_sort(entries, LeafSurfaceCompare);
    return entries;
}

struct Totals {
    int verts = 0;
    int triangles = 0;

    // The meshes lie on the hunk, whose size keeps the sums small.
    explicit Totals(std::span<const Entry> entries)
    {
        for (const Entry& entry : entries) {
            verts += static_cast<int>(entry.mesh->verts.size());
            triangles += static_cast<int>(entry.mesh->triangles.size());
        }
    }

    bool IsEmpty() const { return verts == 0 || triangles == 0; }
};

// Lays the meshes end to end and tells each where it begins. The world's triangles count vertices
// from the start of the whole array: if a mesh of 10 vertices comes first, index 2 of the next
// mesh becomes 12.
void GatherMeshes(world_t& world, std::span<const Entry> entries, const Totals& totals)
{
    world.verts = R_HunkArray<srfVert_t>(totals.verts);
    world.triangles = R_HunkArray<srfTriangle_t>(totals.triangles);
    int numVerts = 0;
    int numTriangles = 0;
    for (const Entry& entry : entries) {
        WorldMesh& mesh = *entry.mesh;
        mesh.firstVert = numVerts;
        mesh.firstTriangle = numTriangles;
        for (const srfVert_t& vertex : mesh.verts) {
            world.verts[numVerts++] = vertex;
        }
        // A copy, so that the mesh's own triangles go on counting from its own first vertex.
        for (srfTriangle_t triangle : mesh.triangles) {
            for (uint32_t& index : triangle.indexes) {
                index += mesh.firstVert;
            }
            world.triangles[numTriangles++] = triangle;
        }
    }
}

// Through the batch's own writers, so that the buffers hold exactly what drawing without them would give.
void Tessellate(std::span<const Entry> entries, std::span<tessVertex_t> verts, std::span<uint32_t> indexes)
{
    // The batch may be pointing into a mapped buffer.
    const Util::ScopedValue ownVerts(tess.verts, verts.data());
    const Util::ScopedValue ownIndexes(tess.indexes, indexes.data());
    const Util::ScopedValue building(tess.buildingWorldBuffers, true);
    // Declared last and so run first: the batch is emptied while it still points at these arrays,
    // and only then are the old pointers restored.
    const Util::ScopeGuard leaveEmpty(Tess_Clear);

    // The batch has to start at zero for its positions to agree with the firstVert values that
    // GatherMeshes handed out.
    Tess_Clear();
    for (const Entry& entry : entries) {
        const WorldMesh& mesh = *entry.mesh;
        rb_surfaceTable[mesh.surfaceType](&mesh);
        Tess_AutospriteDeform(*entry.surface->shader, mesh.firstVert, static_cast<int>(mesh.verts.size()),
                              static_cast<int>(mesh.triangles.size()) * TRIANGLE_INDEXES);
    }
}

void Upload(world_t& world, std::span<const Entry> entries)
{
    std::vector<tessVertex_t> verts(world.verts.size());
    std::vector<uint32_t> indexes(world.triangles.size() * TRIANGLE_INDEXES);
    Tessellate(entries, verts, indexes);

    world.vbo = R_CreateVBO2(Str::Format("staticWorld_VBO %i", 0), verts);
    world.ibo = R_CreateStaticIBO(Str::Format("staticWorld_IBO %i", 0), indexes);
    for (const Entry& entry : entries) {
        entry.mesh->vbo = world.vbo;
        entry.mesh->ibo = world.ibo;
        entry.surface->lightVisitStamp = -1;
    }
}

// The members lie side by side in the buffers, so the head's first index and the summed count
// describe them all. A head with firstTriangle 40 and 12 triangles in total give firstIndex 120
// and numIndexes 36.
bspSurface_t MergedSurface(std::span<const Entry> members, const Totals& totals)
{
    const Entry& head = members.front();
    auto* merged = R_NewSurface<srfVBOMesh_t>(SF_VBO_MESH);
    merged->shader = head.surface->shader;
    merged->lightmapNum = head.surface->lightmapNum;
    merged->fogIndex = head.surface->fogIndex;
    merged->firstIndex = head.mesh->firstTriangle * TRIANGLE_INDEXES;
    merged->numIndexes = totals.triangles * TRIANGLE_INDEXES;
    merged->numVerts = totals.verts;
    merged->vbo = head.mesh->vbo;
    merged->ibo = head.mesh->ibo;

    Bounds bounds = Bounds::Empty();
    for (const Entry& member : members) {
        bounds.Add(Bounds{member.mesh->bounds[0], member.mesh->bounds[1]});
    }
    R_SetSurfaceBounds(*merged, bounds);

    // What is not set below is taken over from the head.
    bspSurface_t surface = *head.surface;
    surface.viewVisitStamp = -1;
    surface.data = merged;
    return surface;
}

// Cuts the sorted entries into runs with the same group number and drops the ungrouped runs. The
// spans point into entries, which must outlive them.
std::vector<std::span<const Entry>> Groups(std::span<const Entry> entries)
{
    std::vector<std::span<const Entry>> groups;
    for (auto first = entries.begin(); first != entries.end();) {
        const auto end = std::find_if(first, entries.end(), [&](const Entry& e) { return e.group != first->group; });
        if (first->group != NO_GROUP) {
            groups.emplace_back(first, end);
        }
        first = end;
    }
    return groups;
}

void MergeLeafSurfaces(world_t& world, std::span<const Entry> entries)
{
    const std::vector<std::span<const Entry>> groups = Groups(entries);
    // Room for every group, although empty ones are left out. The leaves will point at these
    // elements, so the array must stay where it is.
    const std::span<bspSurface_t> merged = R_HunkArray<bspSurface_t>(groups.size());
    // By surface number; null for a surface that stays as it is.
    std::vector<bspSurface_t*> replacements(world.surfaces.size());
    size_t numMerged = 0;
    for (const std::span<const Entry> members : groups) {
        if (const Totals totals(members); !totals.IsEmpty()) {
            merged[numMerged] = MergedSurface(members, totals);
            for (const Entry& member : members) {
                replacements[member.surface - world.surfaces.data()] = &merged[numMerged];
            }
            numMerged++;
        }
    }
    world.mergedSurfaces = merged.first(numMerged);

    // The lists keep their length: each member's slot, in any leaf, now points at the same merged
    // surface.
    for (bspSurface_t*& surface : world.viewLeafSurfaces) {
        if (bspSurface_t* replacement = replacements[surface - world.surfaces.data()]) {
            surface = replacement;
        }
    }
    Log::Debug("Processed %d surfaces into %d merged, %d unmerged", entries.size(), groups.size(),
               std::ranges::count(entries, NO_GROUP, &Entry::group));
}

} // namespace

void R_CreateWorldBuffers(world_t& world)
{
    const int startTime = ri.Milliseconds();
    const std::vector<Entry> entries = SortedEntries(world);
    const Totals totals(entries);
    // With nothing to draw, the world is left without static buffers.
    if (totals.IsEmpty()) {
        return;
    }

    Log::Debug("...calculating world VBO ( %i verts %i tris )", totals.verts, totals.triangles);
    GatherMeshes(world, entries, totals);
    Upload(world, entries);
    if (r_mergeLeafSurfaces->integer) {
        MergeLeafSurfaces(world, entries);
    }
    Log::Debug("world VBO calculation time = %5.2f seconds", (ri.Milliseconds() - startTime) * 0.001);
}
