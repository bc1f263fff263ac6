// Shares planes between facets, and closes and checks each facet.
#include "server/collision/facets/facet_tables.h"

#include "core/error.h"
#include "core/geometry/plane.h"
#include "server/collision/load_steps.h"

#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <utility>

namespace {

// AddFacet turns a facet's borders towards its corners, checks that they enclose a polygon, adds
// bevels and stores it; a facet that fails the check is left out. Facets name their planes by
// number, so planes are only appended and never renumbered. Searches follow hash chains keyed by
// distance and charge their comparisons to the budget, which is held by reference and must outlive
// the tables. Finish copies the planes and facets into the result.
constexpr size_t SHADER_MAX_TRIANGLES = 20000; // planes
constexpr size_t MAX_FACETS = 20000;
constexpr int PLANE_HASHES = 8192;

constexpr float DIST_EPSILON = 0.02f;
constexpr float EDGE_PLANE_HEIGHT = 4;
constexpr float MAX_FACET_EXTENT = 131072;
constexpr float BOUNDS_MARGIN = 1;

// Chains are keyed by the whole part of the distance, which a plane shares with its reverse.
int ChainOf(float dist)
{
    // The remainder is taken before the cast, so a huge distance cannot overflow the int. Both
    // 8200.7 and -8200.7 go to chain 8.
    return std::isfinite(dist) ? static_cast<int>(std::fmod(std::abs(dist), float{PLANE_HASHES})) : 0;
}

float DistanceTo(const cFacetPlane_t& plane, const glm::vec3& point)
{
    return glm::dot(point, plane.normal) - plane.dist;
}

} // namespace

// A plane and its reverse are not equal here, so callers that accept either ask twice.
bool PlanesEqual(const cFacetPlane_t& plane, const glm::vec3& normal, float dist)
{
    return glm::all(glm::lessThan(glm::abs(plane.normal - normal), glm::vec3(NORMAL_EPSILON))) &&
           std::abs(plane.dist - dist) < DIST_EPSILON;
}

Bounds WindingBounds(const winding_t& winding)
{
    // The bounds start inside out so that the first point sets both ends. An empty winding leaves
    // them so, which is why CM_ValidateFacet also tests for emptiness.
    Bounds bounds{glm::vec3(MAX_MAP_BOUNDS), glm::vec3(-MAX_MAP_BOUNDS)};
    for (const glm::vec3& point : winding) {
        bounds.Add(point);
    }
    return bounds;
}

void CheckFinite(std::span<const glm::vec3> points, const char* caller)
{
    for (const glm::vec3& point : points) {
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) {
            Sys::Drop("%s: a point is not finite", caller);
        }
    }
}

PlaneSearchBudget::PlaneSearchBudget(int64_t comparisons, std::function<void()> refuse)
    : left(comparisons), refuse(std::move(refuse))
{
}

void PlaneSearchBudget::Spend(int64_t comparisons)
{
    left -= comparisons;
    // A default budget has no `refuse` and so never stops a search.
    if (left < 0 && refuse) {
        refuse();
    }
}

FacetTables::FacetTables(PlaneSearchBudget& budget) : budget(budget), planeHashTable(PLANE_HASHES, NO_PLANE) {}

// An equal plane may have been rounded into either neighbouring chain.
template <typename Predicate>
int32_t FacetTables::Search(float dist, Predicate matches) const
{
    int64_t compared = 0;
    for (const int offset : {-1, 0, 1}) {
        // Distances 7.995 and 8.005 may belong to equal planes but lie in chains 7 and 8. The mask
        // wraps -1 to 8191, which works because the number of chains is a power of two.
        const int chain = (ChainOf(dist) + offset) & (PLANE_HASHES - 1);
        for (int32_t number = planeHashTable[chain]; number != NO_PLANE; number = nextInChain[number]) {
            ++compared;
            if (matches(planes[number])) {
                budget.Spend(compared);
                return number;
            }
        }
    }
    budget.Spend(compared);
    return NO_PLANE;
}

int32_t FacetTables::AppendPlane(const glm::vec3& normal, float dist)
{
    if (planes.size() == SHADER_MAX_TRIANGLES) {
        Sys::Drop("CM_FindPlane: SHADER_MAX_TRIANGLES");
    }
    const auto number = static_cast<int32_t>(planes.size());
    planes.push_back({normal, dist, PlaneSignBits(normal)});
    // The new plane becomes the head of its chain and links to the former head. This list must
    // grow in step with `planes`, as both share the same numbers.
    nextInChain.push_back(std::exchange(planeHashTable[ChainOf(dist)], number));
    return number;
}

int32_t FacetTables::CM_FindPlane(const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3)
{
    glm::vec3 normal = glm::cross(p3 - p1, p2 - p1);
    // A length that overflowed is refused like a zero one, as neither leaves a usable normal.
    if (const float length = NormalizeInPlace(normal); length == 0 || !std::isfinite(length)) {
        return NO_PLANE;
    }
    const float dist = glm::dot(p1, normal);

    const int32_t known = Search(dist, [&](const cFacetPlane_t& plane) {
        const auto holds = [&](const glm::vec3& point) { return std::abs(DistanceTo(plane, point)) <= PLANE_EPSILON; };
        // A plane that holds the points but faces the other way is not reused, because this method
        // cannot report a reversal as CM_FindPlane2 does.
        return glm::dot(plane.normal, normal) >= 0 && holds(p1) && holds(p2) && holds(p3);
    });
    return known != NO_PLANE ? known : AppendPlane(normal, dist);
}

int32_t FacetTables::CM_FindPlane2(const glm::vec3& normal, float dist, bool& flipped)
{
    const int32_t known = Search(dist, [&](const cFacetPlane_t& plane) {
        return PlanesEqual(plane, normal, dist) || PlanesEqual(plane, -normal, -dist);
    });
    // A plane that is appended now has the facing asked for, so only a known one can be flipped.
    flipped = known != NO_PLANE && !PlanesEqual(planes[known], normal, dist);
    return known != NO_PLANE ? known : AppendPlane(normal, dist);
}

int32_t FacetTables::EdgePlane(const glm::vec3& from, const glm::vec3& to, const glm::vec3& base, int32_t surfacePlane)
{
    // The third point is `base` raised 4 units off the surface. For an edge from (0, 0, 0) to (8,
    // 0, 0) on a surface facing +z, the plane faces +y. The facing follows the edge's direction,
    // and CM_SetBorderInward settles the facet's side later. `surfacePlane` must not be NO_PLANE.
    return CM_FindPlane(from, to, base + EDGE_PLANE_HEIGHT * planes[surfacePlane].normal);
}

void FacetTables::CM_SetBorderInward(cFacet_t& facet, std::span<const glm::vec3> corners) const
{
    for (cFacetBorder_t& border : facet.Borders()) {
        if (border.plane == NO_PLANE) {
            continue;
        }
        bool front = false;
        bool back = false;
        for (const glm::vec3& corner : corners) {
            const float distance = DistanceTo(planes[border.plane], corner);
            front |= distance > PLANE_EPSILON;
            back |= distance < -PLANE_EPSILON;
        }

        // With corners on both sides the border stays outward and is only logged.
        border.inward = front && !back;
        if (front && back) {
            cmLog.Debug("WARNING: CM_SetBorderInward: mixed plane sides");
        } else if (!front && !back) {
            // A plane that holds all the corners bounds nothing. Clearing it makes
            // CM_ValidateFacet reject the facet.
            border.plane = NO_PLANE;
        }
    }
}

winding_t FacetTables::SurfaceWinding(const cFacet_t& facet) const
{
    return BaseWindingForPlane(planes[facet.surfacePlane].normal, planes[facet.surfacePlane].dist);
}

void FacetTables::ChopByBorder(winding_t& winding, const cFacetBorder_t& border) const
{
    const cFacetPlane_t& plane = planes[border.plane];
    // The cut keeps what lies in front, so a plane with the facet behind it is reversed first.
    const float sign = border.inward ? 1 : -1;
    ChopWindingInPlace(winding, sign * plane.normal, sign * plane.dist, PLANE_EPSILON);
}

bool FacetTables::CM_ValidateFacet(const cFacet_t& facet) const
{
    // NO_PLANE has to be caught before the number is used as an index, here and for each border
    // below.
    if (facet.surfacePlane == NO_PLANE) {
        return false;
    }
    winding_t winding = SurfaceWinding(facet);
    for (const cFacetBorder_t& border : facet.Borders()) {
        if (border.plane == NO_PLANE) {
            return false;
        }
        ChopByBorder(winding, border);
    }

    const Bounds bounds = WindingBounds(winding);
    const glm::vec3 limit(MAX_FACET_EXTENT);
    // The polygon may span at most 131072 units on each axis, and its bounds must reach into the
    // cube that extends that far from the origin.
    return !winding.empty() && glm::all(glm::lessThanEqual(bounds.maxs - bounds.mins, limit)) &&
           glm::all(glm::lessThan(bounds.mins, limit)) && glm::all(glm::greaterThan(bounds.maxs, -limit));
}

void FacetTables::AddFacet(int32_t surfacePlane, std::initializer_list<cFacetBorder_t> edges,
                           std::initializer_list<glm::vec3> corners)
{
    cFacet_t facet{surfacePlane, static_cast<int32_t>(edges.size()), {}};
    std::ranges::copy(edges, facet.borders.begin());
    CM_SetBorderInward(facet, corners);
    if (CM_ValidateFacet(facet)) {
        CM_AddFacetBevels(facet);
        facets.push_back(facet);
    }
}

void FacetTables::CheckRoom() const
{
    // Equality is enough as long as this runs before each AddFacet, which stores at most one
    // facet.
    if (facets.size() == MAX_FACETS) {
        Sys::Drop("MAX_FACETS");
    }
}

cPatchCollide_t FacetTables::Finish(const Bounds& surfaceBounds) const
{
    return {{surfaceBounds.mins - BOUNDS_MARGIN, surfaceBounds.maxs + BOUNDS_MARGIN}, planes, facets};
}
