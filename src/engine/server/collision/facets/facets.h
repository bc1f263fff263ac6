// Surfaces that are not brushes (curved patches, triangle soups) as sets of flat, convex facets.
#pragma once

#include "core/geometry/bounds.h"
#include "server/collision/facets/grid.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

constexpr int32_t NO_PLANE = -1;

// 4 edges, 6 axial bevels and 16 edge bevels.
constexpr int MAX_FACET_BORDERS = 26;

struct cFacetPlane_t {
    glm::vec3 normal;
    float dist;
    int32_t signBits; // bit k is set when normal[k] is negative
};

struct cFacetBorder_t {
    int32_t plane = NO_PLANE;
    bool inward = false;   // the facet lies in front of the plane
    bool noAdjust = false; // the neighbour across this edge lies in the facet's own plane
};

// The part of a plane inside its borders: first its edges, then its bevels, and last the surface plane itself.
struct cFacet_t {
    int32_t surfacePlane = NO_PLANE;
    int32_t numBorders = 0;
    std::array<cFacetBorder_t, MAX_FACET_BORDERS> borders;

    std::span<cFacetBorder_t> Borders() { return std::span(borders).first(numBorders); }
    std::span<const cFacetBorder_t> Borders() const { return std::span(borders).first(numBorders); }
};

struct cPatchCollide_t {
    Bounds bounds; // one unit wider than the surface
    std::vector<cFacetPlane_t> planes;
    std::vector<cFacet_t> facets;
};

// How many stored planes the plane searches of a load may still compare with the plane sought. The searches run
// through the planes of about the same distance from the origin, so surfaces that put many planes at one distance make
// each of them long.
class PlaneSearchBudget {
public:
    // Without a limit.
    PlaneSearchBudget() = default;
    // `refuse` drops, and is called when the searches have compared more than `comparisons` planes.
    PlaneSearchBudget(int64_t comparisons, std::function<void()> refuse);

    void Spend(int64_t comparisons);

private:
    int64_t left = INT64_MAX;
    std::function<void()> refuse;
};

// Drops unless both sizes are odd and from 3 to 129. `points` only appears in the message.
void CM_CheckPatchSize(int width, int height, const glm::vec3* points);

// `points` are the width * height control points of a quadratic patch, row by row. Drops when the size is bad, a point
// is not finite, or the patch is too curved.
cGrid_t CM_PatchGrid(int width, int height, std::span<const glm::vec3> points);
// Drops when the grid is too complex, and the budget refuses when the searches for its planes run past it.
cPatchCollide_t CM_GridFacets(const cGrid_t& grid, PlaneSearchBudget& budget);
// Both steps, with searches that may take any time.
cPatchCollide_t CM_GeneratePatchFacets(int width, int height, std::span<const glm::vec3> points);

// Every index must name one of the vertices. Indexes after the last whole triangle are ignored. The budget is spent as
// by a patch.
cPatchCollide_t CM_GenerateTriangleSoupCollide(std::span<const glm::vec3> vertices, std::span<const int32_t> indexes,
                                               PlaneSearchBudget& budget);
cPatchCollide_t CM_GenerateTriangleSoupCollide(std::span<const glm::vec3> vertices, std::span<const int32_t> indexes);
