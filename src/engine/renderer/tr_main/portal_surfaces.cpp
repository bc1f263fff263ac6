// What the current view makes of a surface of the portal sort.
#include "renderer/tr_main/portal_surfaces.h"

#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/scene/scene_poly.h"
#include "renderer/tr_common/surface/draw_surf.h"
#include "renderer/tr_common/surface/surfaces.h"
#include "renderer/tr_common/view/orientation.h"
#include "renderer/tr_shader/shader.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PORTAL_ENTITY_REACH = 64;
constexpr int TRIANGLE_CORNERS = 3;

// From this many vertices on, only a surface's box is tested.
constexpr size_t BOX_TEST_VERTEXES = 128;

constexpr float FARTHEST_DISTANCE_SQUARED = 1e8f;
constexpr int FARTHEST_PIXEL = 999999;

// Two clip flags for each axis: beyond its upper plane, and beyond its lower one.
constexpr unsigned ABOVE = 1;
constexpr unsigned BELOW = 2;
constexpr unsigned BEHIND_NEAR_PLANE = BELOW << 4;

cplane_t PlaneOfPoints(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    const glm::vec3 normal = R_CalcFaceNormal(a, b, c);
    return GeneralPlane(normal, glm::dot(a, normal));
}

// Null unless the surface is a polygon with an area to speak of.
const srfPoly_t* AsPolygon(const Surface& surface)
{
    const auto* poly = surface.surfaceType == SF_POLY ? static_cast<const srfPoly_t*>(&surface) : nullptr;
    return poly && poly->numVerts >= TRIANGLE_CORNERS ? poly : nullptr;
}

// In the space of the surface's entity.
cplane_t LocalPlane(const Surface& surface)
{
    if (surface.surfaceType == SF_FACE) {
        return static_cast<const srfSurfaceFace_t&>(surface).plane;
    }
    if (const WorldMesh* soup = AsWorldMesh(surface); surface.surfaceType == SF_TRIANGLES && !soup->triangles.empty()) {
        const auto [a, b, c] = soup->triangles[0].indexes;
        return PlaneOfPoints(soup->verts[a].xyz, soup->verts[b].xyz, soup->verts[c].xyz);
    }
    if (const srfPoly_t* poly = AsPolygon(surface)) {
        return PlaneOfPoints(poly->verts[0].position, poly->verts[1].position, poly->verts[2].position);
    }
    return GeneralPlane({1, 0, 0}, 0);
}

orientationr_t OrientationOf(const drawSurf_t& drawSurf)
{
    orientationr_t orientation = tr.viewParms.world;
    if (drawSurf.entity != &tr.worldEntity) {
        R_RotateEntityForViewParms(*drawSurf.entity, tr.viewParms, orientation);
    }
    return orientation;
}

screenRect_t ViewScissor()
{
    const ScreenRect& scissor = tr.viewParms.scissor;
    return {{scissor.x, scissor.y}, {scissor.x + scissor.width - 1, scissor.y + scissor.height - 1}};
}

// Any float may come in.
int NearestPixel(float position)
{
    return static_cast<int>(std::fmin(std::fmax(position + 0.5f, -FARTHEST_PIXEL), FARTHEST_PIXEL));
}

// Where a set of points lies on the screen of the current view.
class Outline {
public:
    void Add(const glm::vec4& eye)
    {
        const glm::vec4 clip = tr.viewParms.projectionMatrix * eye;
        unsigned flags = 0;
        for (int axis = 0; axis < 3; ++axis) {
            flags |= (clip[axis] >= clip.w ? ABOVE : clip[axis] <= -clip.w ? BELOW : 0) << (2 * axis);
        }
        flagsOfAll &= flags;
        flagsOfAny |= flags;

        const ScreenRect& viewport = tr.viewParms.viewport;
        const glm::vec2 window = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(viewport.width, viewport.height) +
                                 glm::vec2(viewport.x, viewport.y);
        const glm::ivec2 pixel(NearestPixel(window.x), NearestPixel(window.y));
        extent = {glm::min(extent.mins, pixel), glm::max(extent.maxs, pixel)};
    }

    std::optional<screenRect_t> VisibleRect() const
    {
        screenRect_t rect = ViewScissor();
        // A point behind the viewer has no place on the screen.
        if (!(flagsOfAny & BEHIND_NEAR_PLANE)) {
            rect = {glm::max(rect.mins, extent.mins), glm::min(rect.maxs, extent.maxs)};
        }
        if (flagsOfAll != 0 || rect.mins.x > rect.maxs.x || rect.mins.y > rect.maxs.y) {
            return std::nullopt;
        }
        return rect;
    }

private:
    screenRect_t extent{glm::ivec2(FARTHEST_PIXEL), glm::ivec2(-FARTHEST_PIXEL)};
    unsigned flagsOfAll = ~0u;
    unsigned flagsOfAny = 0;
};

bool IsInRange(const drawSurf_t& drawSurf, const shader_t& material, float distanceSquared)
{
    return IsMirror(drawSurf) || distanceSquared <= material.portalRange * material.portalRange;
}

const shader_t& DrawnMaterial(const drawSurf_t& drawSurf)
{
    return drawSurf.shader->remappedShader ? *drawSurf.shader->remappedShader : *drawSurf.shader;
}

// Judges a surface by its vertices and by the first corner of each of its triangles.
class VertexTest {
public:
    explicit VertexTest(const drawSurf_t& tested) : drawSurf(tested), orientation(OrientationOf(tested)) {}

    void AddVertex(const glm::vec3& position) { outline.Add(orientation.modelViewMatrix * glm::vec4(position, 1)); }

    void AddTriangle(const glm::vec3& corner, const glm::vec3& normal)
    {
        const glm::vec3 fromViewer = corner - orientation.viewOrigin;
        nearestSquared = std::min(nearestSquared, VectorLengthSquared(fromViewer));
        facesViewer |= glm::dot(fromViewer, normal) < 0;
    }

    std::optional<screenRect_t> Result() const
    {
        const bool seen = facesViewer && IsInRange(drawSurf, DrawnMaterial(drawSurf), nearestSquared);
        return seen ? outline.VisibleRect() : std::nullopt;
    }

private:
    const drawSurf_t& drawSurf;
    orientationr_t orientation;
    Outline outline;
    float nearestSquared = FARTHEST_DISTANCE_SQUARED;
    bool facesViewer = false;
};

std::optional<screenRect_t> TestMesh(const drawSurf_t& drawSurf, const WorldMesh& mesh)
{
    VertexTest test(drawSurf);
    for (const srfVert_t& vertex : mesh.verts) {
        test.AddVertex(vertex.xyz);
    }
    for (const srfTriangle_t& triangle : mesh.triangles) {
        const srfVert_t& corner = mesh.verts[triangle.indexes[0]];
        test.AddTriangle(corner.xyz, R_QtangentsToNormal(corner.qtangent));
    }
    return test.Result();
}

std::optional<screenRect_t> TestPolygon(const drawSurf_t& drawSurf, const srfPoly_t& poly)
{
    VertexTest test(drawSurf);
    for (const polyVert_t& vertex : std::span(poly.verts, poly.numVerts)) {
        test.AddVertex(vertex.position);
    }
    test.AddTriangle(poly.verts[0].position, LocalPlane(poly).normal);
    return test.Result();
}

// A surface without a box, or one that its material moves out of it, may be anywhere.
bool SurfBoxIsOffscreen(const drawSurf_t& drawSurf, screenRect_t& rect)
{
    rect = ViewScissor();
    const BoundedSurface* surface = AsBoundedSurface(*drawSurf.surface);
    const shader_t& material = DrawnMaterial(drawSurf);
    if (!surface || material.numDeforms > 0) {
        return false;
    }

    const glm::mat4 modelView = OrientationOf(drawSurf).modelViewMatrix;
    Outline outline;
    float nearestSquared = FARTHEST_DISTANCE_SQUARED;
    for (const glm::vec3& alongX : surface->bounds) {
        for (const glm::vec3& alongY : surface->bounds) {
            for (const glm::vec3& alongZ : surface->bounds) {
                const glm::vec4 eye = modelView * glm::vec4(alongX.x, alongY.y, alongZ.z, 1);
                outline.Add(eye);
                nearestSquared = std::min(nearestSquared, VectorLengthSquared(eye));
            }
        }
    }
    const std::optional<screenRect_t> visible = outline.VisibleRect();
    rect = visible.value_or(rect);
    return !visible || !IsInRange(drawSurf, material, nearestSquared);
}

} // namespace

cplane_t R_PortalPlane(const drawSurf_t& drawSurf)
{
    const cplane_t plane = LocalPlane(*drawSurf.surface);
    const orientationr_t orientation = OrientationOf(drawSurf);
    const glm::vec3 normal = orientation.axis * plane.normal;
    return GeneralPlane(normal, plane.dist + glm::dot(normal, orientation.origin));
}

const trRefEntity_t* R_FindPortalEntity(const drawSurf_t& drawSurf)
{
    // Moved but not turned, so that the surface of a rotating brush model keeps its entity.
    cplane_t plane = LocalPlane(*drawSurf.surface);
    plane.dist += glm::dot(plane.normal, OrientationOf(drawSurf).origin);

    for (const trRefEntity_t& entity : std::span(tr.refdef.entities, tr.refdef.numEntities)) {
        if (entity.reType == RT_PORTALSURFACE && std::abs(PlaneDistance(plane, entity.origin)) <= PORTAL_ENTITY_REACH) {
            return &entity;
        }
    }
    return nullptr;
}

bool IsMirror(const drawSurf_t& drawSurf)
{
    const trRefEntity_t* entity = R_FindPortalEntity(drawSurf);
    return entity && entity->origin == entity->oldOrigin;
}

std::optional<screenRect_t> R_PortalScreenRect(const drawSurf_t& drawSurf)
{
    // Only world meshes and polygons are tested vertex by vertex: a model surface drawn from buffers would draw itself
    // instead of filling the batch, and one posed on the CPU reads the back end's entity, not this one.
    if (!glConfig.renderThreadOn) {
        if (const WorldMesh* mesh = AsWorldMesh(*drawSurf.surface); mesh && mesh->verts.size() < BOX_TEST_VERTEXES) {
            return TestMesh(drawSurf, *mesh);
        }
        if (const srfPoly_t* poly = AsPolygon(*drawSurf.surface);
            poly && static_cast<size_t>(poly->numVerts) < BOX_TEST_VERTEXES) {
            return TestPolygon(drawSurf, *poly);
        }
    }
    screenRect_t rect{};
    return SurfBoxIsOffscreen(drawSurf, rect) ? std::nullopt : std::optional(rect);
}
