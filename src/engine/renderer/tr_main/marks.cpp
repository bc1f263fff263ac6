// Cutting a projected polygon to the surfaces of the world.
#include "renderer/tr_main/marks.h"

#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/clip_polygon.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_main/decal_culling.h"
#include "renderer/tr_world/world.h"

#include <utility>
#include <vector>

namespace {

// Projects a polygon onto the world and hands back the pieces of surface that it covers.
// R_MarkFragments builds a MarkVolume from the points, R_BoxSurfaces_r walks the tree for surfaces
// near it, and MarkMesh feeds their triangles to R_AddMarkFragments, which clips them and appends
// the rest to the caller's buffers. tr.viewVisitStamp must be raised before the walk, since the
// stamp on a surface is what keeps it from being listed once for each leaf it lies in. Running out
// of room gives fewer fragments, not an error.
constexpr size_t MAX_SIDE_PLANES = 64;
constexpr size_t MAX_MARK_SURFACES = 64;
constexpr size_t CLIP_BUFFER_POINTS = 64;
// Leaves room below CLIP_BUFFER_POINTS, as a cut can add points to the polygon.
constexpr size_t MOST_POINTS_TO_CLIP = 61;
constexpr float ON_PLANE_TOLERANCE = 0.5f;

// Along the projection, from its first point and whatever its length.
constexpr float REACH_BEFORE = 32;
constexpr float REACH_BEYOND = 20;
// Only widens the box that finds surfaces; the clipping uses REACH_BEFORE.
constexpr float SEARCH_BEFORE = 20;

// The dot product of the projection's direction and a normal must lie below these.
constexpr float FACE_FACING = -0.5f;
// Far looser than FACE_FACING: a triangle may tilt up to about 84 degrees away from the
// projection, and about 87 for the lower one, where a flat face may tilt only 60.
constexpr double UPPER_GRID_TRIANGLE_FACING = -0.1;
constexpr double LOWER_GRID_TRIANGLE_FACING = -0.05;

using Triangle = std::array<glm::vec3, 3>;

// The space that the polygon sweeps.
struct MarkVolume {
    glm::vec3 direction;
    Bounds bounds = Bounds::Empty();
    // The normal is in xyz and the distance in w, so a point is inside when its dot product with
    // the normal is at least w. The two extra places are for the planes before and beyond the
    // polygon.
    std::array<glm::vec4, MAX_SIDE_PLANES + 2> planes; // they face inwards
    size_t numPlanes = 0;

    MarkVolume(std::span<const glm::vec3> points, const glm::vec3& projection) : direction(Normalized(projection))
    {
        for (const glm::vec3& point : points) {
            bounds.Add(point);
            bounds.Add(point + projection);
            bounds.Add(point - SEARCH_BEFORE * direction);
        }
        // Points past the limit are ignored, and the modulo below closes the polygon over those
        // that are kept.
        const size_t sides = std::min(points.size(), MAX_SIDE_PLANES);
        for (size_t i = 0; i < sides; ++i) {
            // The plane holds the edge and the projection's direction. The order of the points
            // decides which way it faces: for a projection straight down, (0,0), (0,1), (1,1),
            // (1,0) give the first edge the normal (1,0,0), which points inwards, and the reverse
            // order would turn it outwards.
            const glm::vec3 normal = Normalized(glm::cross(points[(i + 1) % sides] - points[i], -projection));
            planes[numPlanes++] = {normal, glm::dot(normal, points[i])};
        }
        const float start = glm::dot(direction, points[0]);
        // Together the two planes keep a slab along the direction. With start at 100 it runs from
        // 100 - 32 = 68 to 100 + 20 = 120; the second plane has both signs turned because it faces
        // back.
        planes[numPlanes++] = {direction, start - REACH_BEFORE};
        planes[numPlanes++] = {-direction, -REACH_BEYOND - start};
    }
};

// The caller's two buffers, and how much of them is used.
struct MarkOutput {
    std::span<glm::vec3> points;
    std::span<markFragment_t> fragments;
    size_t numPoints = 0;
    size_t numFragments = 0;
};

// Null when the surface cannot take the mark.
const WorldMesh* MarkableMesh(const bspSurface_t& surface, const MarkVolume& volume)
{
    const WorldMesh* mesh = R_TakesMarks(*surface.shader) ? AsWorldMesh(*surface.data) : nullptr;
    // Grids and triangle meshes pass without a look at their direction. MarkGrid tests each grid
    // triangle later.
    if (!mesh || mesh->surfaceType != SF_FACE) {
        return mesh;
    }
    const cplane_t& plane = static_cast<const srfSurfaceFace_t&>(*mesh).plane;
    // A box that lies wholly on one side of the plane cannot touch the face.
    const bool reached = BoxOnPlaneSide(volume.bounds, plane) == SIDE_CROSS;
    return reached && glm::dot(volume.direction, plane.normal) <= FACE_FACING ? mesh : nullptr;
}

// Fills the list with the candidates in the leaves that the volume's box touches, front leaves first. Returns their
// number.
size_t R_BoxSurfaces_r(const world_t& world, const MarkVolume& volume, std::span<const WorldMesh*> list)
{
    // A map chooses its tree's depth, so the walk cannot use the call stack.
    static std::vector<const bspNode_t*> pending;
    // The vector is static to keep its memory between calls, so the walk must not be entered twice
    // at once. Assigning also clears nodes left behind when a full list ended the last walk early.
    pending.assign(1, &world.nodes[0]);

    size_t count = 0;
    while (!pending.empty()) {
        const bspNode_t& node = *pending.back();
        pending.pop_back();
        if (!node.IsLeaf()) {
            const planeSide_t side = BoxOnPlaneSide(volume.bounds, *node.plane);
            // The back child is pushed first so that the front child is popped first. This order
            // matters when the list fills up, because the surfaces met first are the ones kept.
            if (side & SIDE_BACK) {
                pending.push_back(node.children[1]);
            }
            if (side & SIDE_FRONT) {
                pending.push_back(node.children[0]);
            }
            continue;
        }
        for (bspSurface_t* surface : world.markSurfaces.subspan(node.firstMarkSurface, node.numMarkSurfaces)) {
            if (count == list.size()) {
                return count;
            }
            // The stamp is set even on a surface that is then refused, so MarkableMesh judges each
            // one once in a walk.
            const bool isNew = std::exchange(surface->viewVisitStamp, tr.viewVisitStamp) != tr.viewVisitStamp;
            if (const WorldMesh* mesh = isNew ? MarkableMesh(*surface, volume) : nullptr) {
                list[count++] = mesh;
            }
        }
    }
    return count;
}

// What is left of the triangle within the volume becomes a fragment, if it fits.
void R_AddMarkFragments(const Triangle& triangle, const MarkVolume& volume, MarkOutput& output)
{
    if (output.numFragments == output.fragments.size()) {
        return;
    }
    ClipPolygon<CLIP_BUFFER_POINTS> polygon(triangle);
    for (const glm::vec4& plane : std::span(volume.planes).first(volume.numPlanes)) {
        // The whole triangle is given up here, not stored half clipped.
        if (polygon.Points().size() > MOST_POINTS_TO_CLIP) {
            return;
        }
        polygon.KeepFront(plane, ON_PLANE_TOLERANCE);
        if (polygon.Points().empty()) {
            return;
        }
    }
    const std::span<const glm::vec3> points = polygon.Points();
    // A fragment that does not fit is left out whole, and a later, smaller one may still go in.
    // Fragments lie end to end: one of 4 points followed by one of 3 is recorded as {0, 4} and {4,
    // 3}.
    if (output.numPoints + points.size() <= output.points.size()) {
        output.fragments[output.numFragments++] = {static_cast<int32_t>(output.numPoints),
                                                   static_cast<int32_t>(points.size())};
        std::ranges::copy(points, &output.points[output.numPoints]);
        output.numPoints += points.size();
    }
}

void MarkGrid(const srfGridMesh_t& grid, const MarkVolume& volume, MarkOutput& output)
{
    const auto markIfFacing = [&](int a, int b, int c, double facing) {
        const Triangle triangle{grid.verts[a].xyz, grid.verts[b].xyz, grid.verts[c].xyz};
        if (glm::dot(volume.direction, R_CalcFaceNormal(triangle[0], triangle[1], triangle[2])) < facing) {
            R_AddMarkFragments(triangle, volume, output);
        }
    };
    for (int row = 0; row + 1 < grid.height; ++row) {
        for (int column = 0; column + 1 < grid.width; ++column) {
            // Each cell is split along the diagonal from upper + 1 to lower. In a grid of width 3,
            // row 1 and column 0 give upper 3 and lower 6, hence the triangles 3, 6, 4 and 4, 6,
            // 7.
            const int upper = row * grid.width + column;
            const int lower = upper + grid.width;
            markIfFacing(upper, lower, upper + 1, UPPER_GRID_TRIANGLE_FACING);
            markIfFacing(upper + 1, lower, lower + 1, LOWER_GRID_TRIANGLE_FACING);
        }
    }
}

void MarkMesh(const WorldMesh& mesh, const MarkVolume& volume, MarkOutput& output)
{
    if (mesh.surfaceType == SF_GRID) {
        MarkGrid(static_cast<const srfGridMesh_t&>(mesh), volume, output);
    } else if (mesh.surfaceType == SF_FACE || !r_noMarksOnTrisurfs->integer) {
        for (const srfTriangle_t& triangle : mesh.triangles) {
            const auto [a, b, c] = triangle.indexes;
            R_AddMarkFragments({mesh.verts[a].xyz, mesh.verts[b].xyz, mesh.verts[c].xyz}, volume, output);
        }
    }
}

} // namespace

int R_MarkFragments(int pointCount, const glm::vec3* points, const glm::vec3& projection, int maxPoints,
                    glm::vec3* pointBuffer, int maxFragments, markFragment_t* fragments)
{
    // The volume reads the first point without a check, and the counts become unsigned sizes
    // below, so zero and negative values must stop here.
    if (!tr.world || pointCount <= 0 || maxPoints <= 0 || maxFragments <= 0) {
        return 0;
    }
    ++tr.viewVisitStamp;
    const MarkVolume volume(std::span(points, pointCount), projection);
    std::array<const WorldMesh*, MAX_MARK_SURFACES> candidates;
    const size_t numCandidates = R_BoxSurfaces_r(*tr.world, volume, candidates);

    MarkOutput output{std::span(pointBuffer, maxPoints), std::span(fragments, maxFragments)};
    for (const WorldMesh* mesh : std::span(candidates).first(numCandidates)) {
        MarkMesh(*mesh, volume, output);
    }
    return static_cast<int>(output.numFragments);
}
