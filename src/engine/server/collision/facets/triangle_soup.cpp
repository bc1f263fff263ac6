// Turns each triangle of a soup into a facet.
#include "core/error.h"
#include "server/collision/facets/facet_tables.h"
#include "server/collision/load_steps.h"

namespace {

// Builds facets in two passes over one FacetTables. The first reads the corners, grows the bounds
// and asks for each triangle's surface plane; the second asks for the three edge planes and adds a
// facet. All surface planes are thus requested before any edge plane, and merging the loops would
// change that order. Finish then makes the result from the tables and the bounds.
constexpr size_t CORNERS = 3;

struct Triangle {
    glm::vec3 a, b, c;
    int32_t plane;
};

} // namespace

cPatchCollide_t CM_GenerateTriangleSoupCollide(std::span<const glm::vec3> vertices, std::span<const int32_t> indexes,
                                               PlaneSearchBudget& budget)
{
    if (vertices.size() < CORNERS || indexes.size() < CORNERS) {
        Sys::Drop("CM_GenerateTriangleSoupCollide: bad parameters: (%i, %p, %i, %p)", vertices.size(), vertices.data(),
                  indexes.size(), indexes.data());
    }

    FacetTables tables(budget);
    Bounds bounds = Bounds::Empty();
    std::vector<Triangle> triangles;
    // Leftover indexes are ignored: with 7 of them the loop runs for 0 and 3, then stops because 6
    // + 3 > 7. The caller must have checked that each index lies within the vertices, as
    // SoupFacets does.
    for (size_t first = 0; first + CORNERS <= indexes.size(); first += CORNERS) {
        const std::array corners = {vertices[indexes[first]], vertices[indexes[first + 1]],
                                    vertices[indexes[first + 2]]};
        CheckFinite(corners, "CM_GenerateTriangleSoupCollide");
        for (const glm::vec3& corner : corners) {
            bounds.Add(corner);
        }
        const auto& [a, b, c] = corners;
        triangles.push_back({a, b, c, tables.CM_FindPlane(a, b, c)});
    }

    for (const auto& [a, b, c, plane] : triangles) {
        // A triangle without a plane gets no facet, though its corners already count in the
        // bounds.
        if (plane != NO_PLANE) {
            tables.AddFacet(plane,
                            {{tables.EdgePlane(a, b, a, plane)},
                             {tables.EdgePlane(b, c, b, plane)},
                             {tables.EdgePlane(c, a, c, plane)}},
                            {a, b, c});
        }
    }

    cPatchCollide_t result = tables.Finish(bounds);
    cmLog.Debug("CM_GenerateTriangleSoupCollide: %i planes %i facets", result.planes.size(), result.facets.size());
    return result;
}

cPatchCollide_t CM_GenerateTriangleSoupCollide(std::span<const glm::vec3> vertices, std::span<const int32_t> indexes)
{
    PlaneSearchBudget unlimited;
    return CM_GenerateTriangleSoupCollide(vertices, indexes, unlimited);
}
