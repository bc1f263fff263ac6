// The facets of patches and triangle soups.
#include "server/collision/facets/facets.h"
#include "server/collision/facets/grid.h"
#include "support/drop.h"

#include <glm/geometric.hpp>
#include <gmock/gmock.h>

namespace {

using Support::DropMessage;
using Points = std::vector<glm::vec3>;

// Whether the point lies on a facet, inside all of its borders.
bool IsCovered(const cPatchCollide_t& collide, const glm::vec3& point)
{
    // Positive on the side the plane's normal points to, negative behind it.
    const auto distanceTo = [&](int32_t plane) {
        return glm::dot(point, collide.planes[plane].normal) - collide.planes[plane].dist;
    };
    return std::ranges::any_of(collide.facets, [&](const cFacet_t& facet) {
        // A point within 0.2 units of the surface plane counts as lying on it, so rounding in the
        // planes does not matter. The same slack lets a point lie up to 0.2 outside a border. A
        // border whose normal points out of the facet has its sign turned, so that inside is
        // positive either way.
        return std::abs(distanceTo(facet.surfacePlane)) < 0.2f &&
               std::ranges::all_of(facet.Borders(), [&](const cFacetBorder_t& border) {
                   return distanceTo(border.plane) * (border.inward ? 1 : -1) > -0.2f;
               });
    });
}

// 3 by 3 points over a square of 256 units, with the given heights.
Points Sheet(std::array<float, 9> heights)
{
    Points points;
    for (int i = 0; i < 9; ++i) {
        // Row by row, x first: i = 5 gives (256, 128). Heights left out of the initializer are
        // zero.
        points.emplace_back(i % 3 * 128, i / 3 * 128, heights[i]);
    }
    return points;
}

// 9 by 3 points; the first column is also the last.
Points Cylinder()
{
    Points points;
    // Each ring ends on the point it began with, (200, 0), which is what makes the patch wrap.
    for (const float z : {0, 64, 128}) {
        for (const auto& [x, y] :
             {std::pair(1, 0), {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}}) {
            points.emplace_back(x * 200, y * 200, z);
        }
    }
    return points;
}

TEST(PatchFacets, AFlatPatchIsOneFacet)
{
    const cPatchCollide_t collide = CM_GeneratePatchFacets(3, 3, Sheet({}));
    ASSERT_EQ(collide.facets.size(), 1U);
    EXPECT_EQ(collide.facets[0].numBorders, 5); // its edges are its axial bevels already
    EXPECT_EQ(collide.planes[collide.facets[0].surfacePlane].normal, glm::vec3(0, 0, 1));
    // The bounds reach one unit past the points on each side: 0 to 256 becomes -1 to 257.
    EXPECT_EQ(collide.bounds.mins, glm::vec3(-1));
    EXPECT_EQ(collide.bounds.maxs, glm::vec3(257, 257, 1));
    EXPECT_TRUE(IsCovered(collide, {255, 1, 0}));
    // On the surface plane, but one unit past the edge, which is more than the slack.
    EXPECT_FALSE(IsCovered(collide, {257, 1, 0}));
}

TEST(PatchFacets, CoverEveryCell)
{
    const std::pair<int, Points> patches[] = {
        {3, Sheet({0, 200, 0, 0, 200, 0, 0, 200, 0})},     // arch
        {3, Sheet({0, 90, 0, 120, 400, 120, 0, 150, 30})}, // dome
        {9, Cylinder()},
    };
    for (const auto& [width, points] : patches) {
        const cPatchCollide_t collide = CM_GeneratePatchFacets(width, 3, points);
        const cGrid_t grid = CM_BuildPatchGrid(width, 3, points);
        // The source's columns run along the grid's height, so the curve adds points there and the
        // cylinder's seam shows up as wrapHeight.
        EXPECT_GT(grid.Height(), width);
        EXPECT_EQ(grid.wrapHeight, width == 9);

        const auto& p = grid.points;
        for (int i = 0; i + 1 < grid.Width(); ++i) {
            for (int j = 0; j + 1 < grid.Height(); ++j) {
                // The diagonal from p[i][j] to p[i + 1][j + 1] cuts a cell into two triangles;
                // corner is the third point of each.
                for (const glm::vec3& corner : {p[i + 1][j], p[i][j + 1]}) {
                    const glm::vec3 centre = (p[i][j] + corner + p[i + 1][j + 1]) / 3.0f;
                    EXPECT_TRUE(IsCovered(collide, centre)) << width << ": " << i << ", " << j;
                    // The arch and the dome have one height at each x and y, and the cylinder is
                    // 128 high, so a lift of 150 leaves the surface everywhere.
                    EXPECT_FALSE(IsCovered(collide, centre + glm::vec3(0, 0, 150)));
                }
            }
        }
    }
}

TEST(PatchFacets, RefuseBadPatches)
{
    // Each case has as many points as its size asks for, such as 393 for 3 by 131, so the count is
    // not what gets refused. The height 3e38 still fits a float, yet is refused like NAN.
    const std::tuple<int, int, Points, const char*> cases[] = {
        {1, 3, Points(3), "CM_GeneratePatchFacets: bad parameters: (1, 3, 0x"},
        {4, 3, Points(12), "CM_GeneratePatchFacets: even sizes are invalid for quadratic meshes"},
        {3, 131, Points(393), "CM_GeneratePatchFacets: source is > MAX_GRID_SIZE"},
        {3, 3, Sheet({0, NAN}), "CM_GeneratePatchFacets: a point is not finite"},
        {3, 3, Sheet({0, 1e7}), "CM_SubdivideGridColumns: the patch needs more than 129 columns"},
        {3, 3, Sheet({0, 3e38}), "CM_GeneratePatchFacets: a point is not finite"},
    };
    for (const auto& entry : cases) {
        const auto generate = [&] {
            CM_GeneratePatchFacets(std::get<0>(entry), std::get<1>(entry), std::get<2>(entry));
        };
        // Compared by its start because the first message goes on with an address, which differs
        // between runs.
        EXPECT_THAT(DropMessage(generate), testing::StartsWith(std::get<3>(entry)));
    }
    // Nine equal points span no area: that is no error, just a patch without facets.
    EXPECT_TRUE(CM_GeneratePatchFacets(3, 3, Points(9)).facets.empty());
}

TEST(SoupFacets, OnePerWholeTriangleWithArea)
{
    // All four vertices lie on z = x / 2 + y / 4. Vertices 0, 2 and 3 are in one line, so the
    // second triangle has no area, and the seventh index starts a triangle that is not whole.
    const Points vertices = {{0, 0, 0}, {0, 64, 16}, {64, 0, 32}, {128, 0, 64}};
    const int32_t indexes[] = {0, 1, 2, 0, 2, 3, 1};

    const cPatchCollide_t collide = CM_GenerateTriangleSoupCollide(vertices, indexes);
    ASSERT_EQ(collide.facets.size(), 1U);
    // The cross product of the edges from vertex 0 to 1 and 0 to 2 points down, so the facet's
    // front is the side from which the winding is clockwise.
    EXPECT_GT(collide.planes[collide.facets[0].surfacePlane].normal.z, 0);
    EXPECT_GT(collide.facets[0].numBorders, 4);
    EXPECT_TRUE(IsCovered(collide, {16, 16, 12}));
    // Also on the plane, as 24 + 12 = 36, but x + y is 96 and the slanted edge is at 64, so it is
    // the borders that exclude it.
    EXPECT_FALSE(IsCovered(collide, {48, 48, 36}));
    EXPECT_THAT(DropMessage([&] { CM_GenerateTriangleSoupCollide(vertices, std::span(indexes, 2)); }),
                testing::StartsWith("CM_GenerateTriangleSoupCollide: bad parameters: (4, "));
}

} // namespace
