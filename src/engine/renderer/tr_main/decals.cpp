// The decals that lie on the world: cutting them from its triangles, showing them and letting them fade.
#include "renderer/tr_main/decals.h"

#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/clip_polygon.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/surface/draw_surf.h"
#include "renderer/tr_world/world.h"

#include <algorithm>
#include <optional>

namespace {

// Cuts convex world polygons to a projector's planes and stores the remains as decal records in
// the model, then submits the visible records for each view and ages them. A record with a null
// shader is free; fading out, clearing and the search for a free record all rest on that mark.
// ProjectDecalOntoWinding fills records and R_AddDecalSurfaces reads them, after the view's
// visible surfaces have been stamped. Colours are baked into the vertices when the decal is cut,
// and fading later scales them in place.
constexpr size_t FEWEST_POINTS = 3;
// Cutting a convex polygon with one plane adds at most one corner, so this limit leaves room to
// spare in the fixed-size polygon.
constexpr size_t MOST_POINTS_TO_CLIP = MAX_DECAL_VERTS - 2;

using DecalPolygon = ClipPolygon<MAX_DECAL_VERTS>;

// How a projector meets the plane of one polygon.
struct Incidence {
    float strength; // scales red, green and blue
    float fade;     // scales alpha as well; a directional projector has one for each point instead
    int textureAxis;
};

float DistanceFrom(const glm::vec4& plane, const glm::vec3& point)
{
    return glm::dot(glm::vec3(plane), point) - plane.w;
}

// NaN gives 0.
float Saturate(float value)
{
    return value >= 0 ? std::min(value, 1.0f) : 0;
}

int DominantAxis(const glm::vec3& normal)
{
    const glm::vec3 size = glm::abs(normal);
    // On a tie z wins over both others, and x wins over y.
    return size.z >= size.x && size.z >= size.y ? 2 : size.x < size.y ? 1 : 0;
}

// Nothing when the plane is out of reach or turned away.
std::optional<Incidence> IncidenceOn(const decalProjector_t& projector, const glm::vec3& normal, const glm::vec3& point)
{
    if (projector.omnidirectional) {
        // The distance is to the polygon's plane, from either side, so facing does not matter
        // here. With a projector radius of 10, a plane 4 away gets a fade of 0.6.
        const float distance = std::abs(glm::dot(normal, projector.center) - glm::dot(normal, point));
        const float fade = 1 - distance / projector.radius;
        return fade >= 0 ? std::optional(Incidence{1, fade, DominantAxis(normal)}) : std::nullopt;
    }
    // Plane 0 faces against the sweep, so this is the cosine of the angle between the polygon and
    // the front. Rounding can take it just above 1, hence the clamp. Texture axis 0 is the one
    // matrix a directional projector fills.
    const float strength = glm::dot(normal, glm::vec3(projector.planes[0]));
    return strength >= LEAST_DECAL_FACING ? std::optional(Incidence{Saturate(strength), 1, 0}) : std::nullopt;
}

// False when nothing is left.
bool ClipToProjector(DecalPolygon& polygon, const decalProjector_t& projector)
{
    for (const glm::vec4& plane : std::span(projector.planes).first(projector.numPlanes)) {
        if (polygon.Points().size() > MOST_POINTS_TO_CLIP) {
            return false;
        }
        // The planes face outwards, so negating one keeps the part inside the prism.
        polygon.KeepFront(-plane, 0);
        if (polygon.Points().size() < FEWEST_POINTS) {
            return false;
        }
    }
    return true;
}

// A free record, or else the one that would be freed first.
worldDecal_t& ChooseRecord(std::span<worldDecal_t> decals)
{
    // The span must not be empty. With no free record, a live decal is overwritten.
    const auto unused = std::ranges::find(decals, nullptr, &worldDecal_t::shader);
    return unused != decals.end() ? *unused : *std::ranges::min_element(decals, {}, &worldDecal_t::fadeEndTime);
}

// Full in the nearer half of the projection, and falling to nothing at its end.
float FadeWithDepth(const decalProjector_t& projector, const glm::vec3& point)
{
    const float fromFront = DistanceFrom(projector.planes[0], point);
    const float fromBack = DistanceFrom(projector.planes[1], point);
    // Both distances are negative inside, so the signs cancel. In a projection 20 deep, a point 5
    // behind the front gives 1.5, clamped to 1, and one 15 behind gives 0.5.
    return Saturate(2 * fromBack / (fromFront + fromBack));
}

glm::u8vec4 Scaled(const glm::u8vec4& color, const glm::vec4& factors)
{
    // Conversion to bytes drops the fraction, and the factors must lie between 0 and 1 to stay in
    // a byte's range.
    return glm::vec4(color) * factors;
}

polyVert_t DecalVertex(const decalProjector_t& projector, const Incidence& incidence, const glm::vec3& point)
{
    const auto& [sRow, tRow] = projector.texMatrices[incidence.textureAxis];
    const glm::vec4 position(point, 1);
    const glm::u8vec4 color = Scaled(projector.color, {glm::vec3(incidence.strength), 1});
    const float fade = projector.omnidirectional ? incidence.fade : FadeWithDepth(projector, point);
    return {point, {glm::dot(sRow, position), glm::dot(tRow, position)}, Scaled(color, glm::vec4(fade))};
}

// The stored colours are scaled, so the fade compounds from view to view.
void Age(worldDecal_t& decal, float time)
{
    if (time >= decal.fadeEndTime) {
        decal.shader = nullptr;
    } else if (time > decal.fadeStartTime) {
        // Here the time lies strictly between start and end, so the divisor is positive. Fading
        // from 14000 to 15000, a view at 14500 halves the colours and one at 14750 quarters what
        // was left.
        const float left = (decal.fadeEndTime - time) / (decal.fadeEndTime - decal.fadeStartTime);
        for (polyVert_t& vertex : std::span(decal.verts).first(decal.numVerts)) {
            vertex.color = Scaled(vertex.color, glm::vec4(left));
        }
    }
}

} // namespace

void ProjectDecalOntoWinding(const decalProjector_t& projector, std::span<const glm::vec3> points,
                             bspSurface_t& surface, bspModel_t& model)
{
    const glm::vec3 normal = R_CalcFaceNormal(points[0], points[1], points[2]);
    if (normal == glm::vec3(0)) {
        return;
    }
    const std::optional<Incidence> incidence = IncidenceOn(projector, normal, points[0]);
    DecalPolygon polygon(points);
    if (!incidence || !ClipToProjector(polygon, projector)) {
        return;
    }

    // Chosen only once a polygon has survived clipping, so a miss never evicts another decal.
    worldDecal_t& decal = ChooseRecord(model.decals);
    decal.parent = &surface;
    decal.shader = projector.shader;
    decal.fadeStartTime = static_cast<float>(projector.fadeStartTime);
    decal.fadeEndTime = static_cast<float>(projector.fadeEndTime);
    decal.fogIndex = surface.fogIndex;
    decal.numVerts = 0;
    for (const glm::vec3& point : polygon.Points()) {
        decal.verts[decal.numVerts++] = DecalVertex(projector, *incidence, point);
    }
    ++tr.counters.decalSurfacesCreated;
}

void R_AddDecalSurfaces(bspModel_t& model)
{
    trRefdef_t& scene = tr.refdef;
    for (worldDecal_t& decal : model.decals) {
        // The shader test comes first because a free record's parent may not be valid. Decals
        // skipped here do not age either, so a hidden one keeps its record.
        if (!decal.shader || decal.parent->viewVisitStamp != tr.viewVisitStamp || scene.numDecals == MAX_DECALS) {
            continue;
        }
        srfDecal_t& surface = scene.decals[scene.numDecals++];
        surface = {{SF_DECAL}, decal.numVerts, decal.verts};
        R_AddDrawSurf(&surface, decal.shader, NO_LIGHTMAP, decal.fogIndex);
        ++tr.counters.decalSurfaces;
        // Ageing comes last because it may clear the shader that was just submitted. A decal is
        // therefore shown once more in the view that frees it.
        Age(decal, static_cast<float>(scene.time));
    }
}

void RE_ClearDecals()
{
    if (!tr.world) {
        return;
    }
    for (const bspModel_t& model : tr.world->models) {
        for (worldDecal_t& decal : model.decals) {
            decal.shader = nullptr;
        }
    }
}
