// Adds bevels to a facet: further borders that only touch it, so that pushing all borders outwards by the size of a
// box does not make its sharp corners reach too far.
#include "core/error.h"
#include "server/collision/facets/facet_tables.h"
#include "server/collision/load_steps.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace {

// CM_AddFacetBevels cuts the surface plane down to the facet's polygon, then adds bevels along the
// axes, bevels through slanted edges, and last the surface plane. NewBevel turns down planes the
// facet already has in either direction and takes the others from the shared plane table. The
// facet must have passed CM_ValidateFacet, because its plane numbers are used as indexes
// unchecked.
constexpr float MIN_BEVEL_LENGTH = 0.5f;

// In the order in which bevels are tried.
constexpr glm::vec3 AXIS_DIRECTIONS[] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

bool IsAxial(const glm::vec3& direction)
{
    const auto isUnit = [](float component) { return std::abs(std::abs(component) - 1) < NORMAL_EPSILON; };
    return isUnit(direction.x) || isUnit(direction.y) || isUnit(direction.z);
}

// Points up to PLANE_EPSILON in front still count as behind, so rounding does not rule out a plane
// through the polygon's own edge.
bool LiesBehind(const winding_t& winding, const glm::vec3& normal, float dist)
{
    return std::ranges::none_of(winding,
                                [&](const glm::vec3& point) { return glm::dot(point, normal) - dist > PLANE_EPSILON; });
}

void Append(cFacet_t& facet, const cFacetBorder_t& border)
{
    facet.borders[facet.numBorders++] = border;
}

} // namespace

// Nothing when the facet has that plane already, or no room.
std::optional<cFacetBorder_t> FacetTables::NewBevel(const cFacet_t& facet, const glm::vec3& normal, float dist)
{
    const auto isSame = [&](int32_t plane) {
        return PlanesEqual(planes[plane], normal, dist) || PlanesEqual(planes[plane], -normal, -dist);
    };
    if (isSame(facet.surfacePlane) || std::ranges::any_of(facet.Borders(), isSame, &cFacetBorder_t::plane)) {
        return std::nullopt;
    }
    if (facet.numBorders == MAX_FACET_BORDERS) {
        Log::Warn("too many bevels");
        return std::nullopt;
    }

    cFacetBorder_t bevel;
    // When the table holds the reverse of this plane, `inward` becomes true and the facet lies in
    // front of the stored one.
    bevel.plane = CM_FindPlane2(normal, dist, bevel.inward);
    return bevel;
}

void FacetTables::AddAxialBevels(cFacet_t& facet, const Bounds& bounds)
{
    for (const glm::vec3& normal : AXIS_DIRECTIONS) {
        const bool isPositive = normal.x + normal.y + normal.z > 0;
        // For the direction (-1, 0, 0) and a lowest x of -8 the distance is 8, so all x from -8
        // upwards lie behind the bevel.
        if (const auto bevel = NewBevel(facet, normal, glm::dot(normal, isPositive ? bounds.maxs : bounds.mins))) {
            Append(facet, *bevel);
        }
    }
}

void FacetTables::AddEdgeBevel(cFacet_t& facet, const winding_t& winding, const glm::vec3& normal, float dist)
{
    const std::optional<cFacetBorder_t> bevel = NewBevel(facet, normal, dist);
    if (!bevel) {
        return;
    }
    if (std::ranges::count(facet.Borders(), bevel->plane, &cFacetBorder_t::plane) != 0) {
        Log::Warn("bevel plane already used");
    }

    winding_t rest = winding;
    ChopByBorder(rest, *bevel);
    if (rest.empty()) {
        cmLog.Debug("WARNING: CM_AddFacetBevels... invalid bevel");
    } else {
        Append(facet, *bevel);
    }
}

void FacetTables::CM_AddFacetBevels(cFacet_t& facet)
{
    winding_t winding = SurfaceWinding(facet);
    for (const cFacetBorder_t& border : facet.Borders()) {
        // A border in the surface plane itself cannot bound a polygon within that plane.
        if (border.plane != facet.surfacePlane) {
            ChopByBorder(winding, border);
        }
    }
    if (winding.empty()) {
        return;
    }

    AddAxialBevels(facet, WindingBounds(winding));

    // A slanted edge gets each plane that holds it and an axis and leaves the whole facet behind it.
    for (size_t k = 0; k < winding.size(); ++k) {
        glm::vec3 edge = winding[k] - winding[(k + 1) % winding.size()];
        // NormalizeInPlace returns the length before scaling. An edge along an axis would only
        // give axial planes, which the bounds have already supplied.
        if (NormalizeInPlace(edge) < MIN_BEVEL_LENGTH || IsAxial(edge)) {
            continue;
        }
        for (const glm::vec3& axis : AXIS_DIRECTIONS) {
            // Opposite axes give opposite normals, so both facings are tried and LiesBehind picks
            // the one that points away from the facet.
            glm::vec3 normal = glm::cross(edge, axis);
            // This length is the sine of the angle between edge and axis, so an axis within 30
            // degrees of the edge is passed over.
            const bool isDistinct = NormalizeInPlace(normal) >= MIN_BEVEL_LENGTH;
            const float dist = glm::dot(winding[k], normal);
            if (isDistinct && LiesBehind(winding, normal, dist)) {
                AddEdgeBevel(facet, winding, normal, dist);
            }
        }
    }

    // The surface plane still needs a place, so a facet already full of edges and bevels drops
    // here, although NewBevel only warned.
    if (facet.numBorders == MAX_FACET_BORDERS) {
        Sys::Drop("too many bevels");
    }
    Append(facet, {facet.surfacePlane, true, false});
}
