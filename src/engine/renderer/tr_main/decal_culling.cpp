// Which decal projectors reach the view, a node of the world and a surface.
#include "renderer/tr_main/decal_culling.h"

#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_main/decals.h"
#include "renderer/tr_main/projection.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_shader/surface_flags.h"
#include "renderer/tr_world/world.h"

#include <algorithm>
#include <bit>

namespace {

template <typename Visitor>
void ForEachProjector(uint32_t decalBits, Visitor visit)
{
    // Each step clears the lowest set bit, so projectors come in ascending order: 0b1010 visits 1,
    // leaves 0b1000, then visits 3. An empty set visits none.
    for (; decalBits; decalBits &= decalBits - 1) {
        const int index = std::countr_zero(decalBits);
        visit(tr.refdef.decalProjectors[index], 1u << index);
    }
}

bool Reaches(const decalProjector_t& projector, const WorldMesh& mesh)
{
    if (VectorLengthSquared(mesh.origin - projector.center) >= mesh.radius * mesh.radius + projector.radiusSquared) {
        return false;
    }
    // Only a flat face has one plane to test against; other meshes pass on distance alone.
    if (mesh.surfaceType != SF_FACE) {
        return true;
    }
    const cplane_t& plane = static_cast<const srfSurfaceFace_t&>(mesh).plane;
    // A face whose plane has a zero normal can't be tested and is accepted. Otherwise it must face
    // the projector's first plane closely enough and pass within the radius of its centre: with
    // radius 16, a plane 20 units away is not reached.
    return plane.normal == glm::vec3(0) ||
           (glm::dot(plane.normal, glm::vec3(projector.planes[0])) >= LEAST_DECAL_FACING &&
            std::abs(PlaneDistance(plane, projector.center)) < projector.radius);
}

void ProjectOntoTriangles(const decalProjector_t& projector, bspSurface_t& surface, const WorldMesh& mesh)
{
    const auto project = [&](size_t a, size_t b, size_t c) {
        const glm::vec3 corners[] = {mesh.verts[a].xyz, mesh.verts[b].xyz, mesh.verts[c].xyz};
        ProjectDecalOntoWinding(projector, corners, surface, tr.world->models[0]);
    };

    if (mesh.surfaceType != SF_GRID) {
        for (const srfTriangle_t& triangle : mesh.triangles) {
            project(triangle.indexes[0], triangle.indexes[1], triangle.indexes[2]);
        }
        return;
    }
    // A grid is projected from its vertex rows, two triangles to a cell. With width 3, the cell at
    // row 1, column 0 has upper 3 and lower 6, giving 3, 6, 4 and 4, 6, 7, both wound the same
    // way. The loops stop one short because each cell also uses the next row and column.
    const auto& grid = static_cast<const srfGridMesh_t&>(mesh);
    for (int row = 0; row + 1 < grid.height; ++row) {
        for (int column = 0; column + 1 < grid.width; ++column) {
            const int upper = row * grid.width + column;
            const int lower = upper + grid.width;
            project(upper, lower, upper + 1);
            project(upper + 1, lower, lower + 1);
        }
    }
}

} // namespace

bool R_TakesMarks(const shader_t& material)
{
    return !(material.surfaceFlags & (SURF_NOIMPACT | SURF_NOMARKS)) && !(material.contentFlags & CONTENTS_FOG);
}

bool R_CullDecalProjector(const decalProjector_t& projector)
{
    const frustum_t& frustum = tr.viewParms.frustums[0];
    // Culled when the bounding sphere is wholly behind any one plane: with radius 8, a distance of
    // -9 culls and -8 does not. A sphere outside near a corner of the frustum may be kept, which
    // costs only work.
    return !r_nocull->integer &&
           std::any_of(frustum.begin(), frustum.begin() + VIEW_CULL_PLANES, [&](const cplane_t& plane) {
               return PlaneDistance(plane, projector.center) < -projector.radius;
           });
}

void R_CullDecalProjectors()
{
    trRefdef_t& scene = tr.refdef;
    scene.decalBits = 0;
    for (int i = 0; i < std::min(scene.numDecalProjectors, MAX_DECAL_PROJECTORS); ++i) {
        decalProjector_t& projector = scene.decalProjectors[i];
        if (R_CullDecalProjector(projector)) {
            // A null shader marks the projector as dropped. It stays in its slot, so the others
            // keep their indexes, and a later call for the same scene skips it too.
            projector.shader = nullptr;
        }
        if (projector.shader) {
            scene.decalBits |= 1u << i;
        }
    }
    // One past the highest survivor, not how many survive: decalBits 0b101 gives 3, with a dropped
    // projector at index 1. The counter below takes the same number.
    scene.numDecalProjectors = static_cast<int>(std::bit_width(scene.decalBits));
    tr.counters.decalProjectors = scene.numDecalProjectors;
}

uint32_t R_DecalProjectorsInBounds(uint32_t decalBits, const Bounds& bounds)
{
    uint32_t touching = 0;
    ForEachProjector(decalBits, [&](const decalProjector_t& projector, uint32_t bit) {
        // Tests the box around the projector's sphere, so a hit near a corner may be false. Mere
        // contact does not count: centre 10 and radius 4 end at 14, which misses a box starting at
        // 14.
        if (glm::all(glm::greaterThan(projector.center + projector.radius, bounds.mins)) &&
            glm::all(glm::lessThan(projector.center - projector.radius, bounds.maxs))) {
            touching |= bit;
        }
    });
    return touching;
}

// Doesn't look at a projector's shader, so the set must hold only bits that R_CullDecalProjectors
// left in decalBits.
void R_ProjectDecalsOntoSurface(uint32_t decalBits, bspSurface_t& surface)
{
    if (!R_TakesMarks(*surface.shader)) {
        return;
    }
    const WorldMesh* mesh = AsWorldMesh(*surface.data);
    ForEachProjector(decalBits, [&](const decalProjector_t& projector, uint32_t) {
        // Counts every projector tried, even when the surface has no mesh; decalClipSurfaces
        // counts those that went on to the triangles.
        ++tr.counters.decalTestSurfaces;
        if (mesh && Reaches(projector, *mesh)) {
            ++tr.counters.decalClipSurfaces;
            ProjectOntoTriangles(projector, surface, *mesh);
        }
    });
}
