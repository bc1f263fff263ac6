// Subdividing and stitching patches. No window is needed.
#include "renderer/tr_world/stitch.h"

#include <glm/geometric.hpp>
#include <gmock/gmock.h>

#include "support/log_capture.h"

#include <cmath>

namespace {

// The default tolerance for every patch here that names none. A larger one leaves fewer columns:
// the curved test patch needs at least 3 columns at 1000, 9 at 4 and 33 at 0.
constexpr float TOLERANCE = 4;

PatchGrid Subdivide(int width, const std::vector<glm::vec3>& positions, float tolerance = TOLERANCE)
{
    // Only the positions are filled in. The height is the number of points divided by the width,
    // so the positions must come in whole rows: 15 points at width 3 make 5 rows.
    std::vector<srfVert_t> points(positions.size());
    for (size_t i = 0; i < points.size(); i++) {
        points[i].xyz = positions[i];
    }
    return R_SubdividePatchToGrid(width, static_cast<int>(points.size()) / width, points, tolerance);
}

// Three rows that run from x = 0 to 128, each with its middle control point raised.
PatchGrid Arch(glm::vec3 rowYs, glm::vec3 heights, float tolerance = TOLERANCE)
{
    std::vector<glm::vec3> points;
    for (int row = 0; row < 3; row++) {
        // The raised point is a control point, not a point of the surface. A row's curve passes at
        // half its height, so a height of 40 puts the middle of the arch at z = 20.
        points.insert(points.end(), {{0, rowYs[row], 0}, {64, rowYs[row], heights[row]}, {128, rowYs[row], 0}});
    }
    return Subdivide(3, points, tolerance);
}

// The x and z of the vertices at this y.
std::vector<std::pair<float, float>> EdgeAt(const PatchGrid& grid, float y)
{
    std::vector<std::pair<float, float>> edge;
    for (const srfVert_t& vertex : grid.verts) {
        // This is an exact comparison, so a vertex that stitching moved even slightly off the edge
        // is missing from the result.
        if (vertex.xyz.y == y) {
            edge.emplace_back(vertex.xyz.x, vertex.xyz.z);
        }
    }
    // Two grids may store the same edge in opposite directions or in different rows, so the order
    // of the vertices must not count.
    std::ranges::sort(edge);
    return edge;
}

TEST(Patch, VerticesLieOnTheSurfaceAtEveryTolerance)
{
    // Each pair is a tolerance and the least width the grid must have at it.
    for (const auto& [tolerance, width] : {std::pair(1000.0f, 3), {4.0f, 9}, {0.0f, 33}}) {
        const PatchGrid grid = Arch({0, 32, 64}, {40, 200, 80}, tolerance);
        EXPECT_GE(grid.width, width);
        for (const srfVert_t& vertex : grid.verts) {
            // The control points are evenly spaced in x and y, so a vertex's place on the curve
            // follows straight from its position, whichever way the grid was turned.
            const float u = vertex.xyz.x / 128;
            const float v = vertex.xyz.y / 64;
            // The three middle control heights are blended along y as a quadratic curve. The outer
            // columns are at height 0, so only the middle term is left along x. At u = v = 0.5 the
            // peak is 10 + 100 + 20 = 130 and z is 0.5 * 130 = 65.
            const float peak = (1 - v) * (1 - v) * 40 + 2 * v * (1 - v) * 200 + v * v * 80;
            ASSERT_NEAR(vertex.xyz.z, 2 * u * (1 - u) * peak, 0.001f);
        }
    }
}

TEST(Patch, IsRefinedOnlyWhereItBends)
{
    // With nothing to bend, all inner rows and columns go and the four corners are left.
    const PatchGrid flat = Arch({0, 32, 64}, {0, 0, 0});
    EXPECT_EQ(flat.verts.size(), 4U);

    // Each row is the same arch along x and nothing bends along y, so the columns are refined
    // while the rows shrink to two.
    const PatchGrid bent = Subdivide(3, {{0, 0, 0},
                                         {32, 0, 40},
                                         {64, 0, 0},
                                         {0, 32, 0},
                                         {32, 32, 40},
                                         {64, 32, 0},
                                         {0, 64, 0},
                                         {32, 64, 40},
                                         {64, 64, 0}});
    EXPECT_EQ(bent.height, 2);
    // The errors mirror each other around the middle column, as the arch does, and are zero there
    // and at both ends. Pointwise also compares the sizes, so this fixes the number of columns at
    // nine.
    const std::vector errors = {0.0f, 1.097f, 0.236f, 0.838f, 0.0f, 0.838f, 0.236f, 1.097f, 0.0f};
    EXPECT_THAT(bent.columnErrors, testing::Pointwise(testing::FloatNear(0.001f), errors));
}

TEST(Patch, AFlatTallPatchIsTurnedAndStillFacesTheSameWay)
{
    std::vector<glm::vec3> points;
    // Three control points wide and five high: the grid comes out with the long side as its width,
    // 3 by 2.
    for (const float y : {0, 32, 64, 96, 128}) {
        points.insert(points.end(), {{0, y, 0}, {32, y, 0}, {64, y, 0}});
    }
    const PatchGrid grid = Subdivide(3, points);
    ASSERT_EQ(grid.width, 3);
    ASSERT_EQ(grid.height, 2);
    EXPECT_EQ(grid.columnErrors, std::vector<float>(3));
    const glm::vec3 corner = grid.At(0, 0).xyz;
    // The old columns ran along +x and the old rows along +y, which faces +z. Merely swapping the
    // two would give y cross x, which is -z, so turning a grid must also reverse one direction.
    const glm::vec3 facing = glm::cross(grid.At(0, 1).xyz - corner, grid.At(1, 0).xyz - corner);
    EXPECT_GT(facing.z, 0);
    EXPECT_EQ(std::abs(grid.At(0, 2).xyz.y - corner.y), 128) << "its rows run along the old columns";
}

TEST(Patch, ACylinderFacesOutwardsAcrossItsSeamThoughItIsTurned)
{
    std::vector<glm::vec3> points;
    // The outline starts and ends at (1, 0), so the first and the last column of the turned grid
    // lie on each other. The sides are straight along z, which leaves two rows.
    for (const glm::vec2 corner :
         {glm::vec2(1, 0), {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}}) {
        points.insert(points.end(), {{corner * 64.0f, 0}, {corner * 64.0f, 32}, {corner * 64.0f, 64}});
    }
    PatchGrid grid = Subdivide(3, points);
    ASSERT_EQ(grid.height, 2);
    MakeMeshNormals(grid);
    for (const srfVert_t& vertex : grid.verts) {
        // Dropping z leaves the direction away from the axis. The match is only near, since a
        // quadratic curve is no true circle: halfway between (64, 0) and (0, -64) it passes (48,
        // -48), about 67.9 from the axis instead of 64.
        EXPECT_GT(glm::dot(vertex.normal, glm::normalize(vertex.xyz * glm::vec3(1, 1, 0))), 0.99f);
    }
    // If each side of the seam took its normal from its own neighbours alone, the two would differ
    // and the lighting would show a crease.
    EXPECT_LT(glm::distance(grid.At(0, 0).normal, grid.At(0, grid.width - 1).normal), 1e-5f);
}

TEST(Patch, ANormalLooksPastNeighboursThatCoincide)
{
    // An upright grid whose first two columns are one: from the corner, only the third column lies to the side.
    PatchGrid grid;
    grid.width = 3;
    grid.height = 2;
    for (const float z : {0, 64}) {
        for (const float x : {0, 0, 64}) {
            srfVert_t& vertex = grid.verts.emplace_back();
            vertex.xyz = {x, 0, z};
        }
    }
    MakeMeshNormals(grid);
    // The grid lies in the plane y = 0. The edge to the second column has no length, so a cross
    // product with it would give no direction at all. Either sign will do, as only the axis is
    // tested.
    EXPECT_NEAR(std::abs(grid.At(0, 0).normal.y), 1, 1e-5f);
}

TEST(Patch, ALineOfControlPointsStaysALine)
{
    const std::vector<glm::vec3> curve = {{0, 0, 0}, {64, 0, 24}, {128, 0, 0}};
    // One column of three, one row of three, and a single point. All must come out as one row, so
    // the column has to be turned.
    for (const auto& [width, points] :
         {std::pair(1, curve), std::pair(3, curve), std::pair(1, std::vector{curve[0]})}) {
        PatchGrid line = Subdivide(width, points);
        EXPECT_EQ(line.height, 1);
        EXPECT_EQ(line.verts.size(), static_cast<size_t>(line.width));
        EXPECT_EQ(line.columnErrors.size(), static_cast<size_t>(line.width));

        // Along the edge of a neighbour of its group.
        std::vector grids{Arch({0, 32, 64}, {6, 15, 24}), line};
        R_StitchAllPatches(grids);
        R_FixSharedVertexLodError(grids);
        // Inserting into a grid of a single row must still keep the vertices in step with width
        // times height.
        EXPECT_EQ(grids[1].verts.size(), static_cast<size_t>(grids[1].width * grids[1].height));
    }
}

TEST(Patch, StitchingGivesNeighboursOfOneGroupEqualEdges)
{
    const PatchGrid fine = Arch({0, 32, 64}, {6, 15, 24});
    // The shared edge at y = 0 is the neighbour's last row in the first case and its first row in
    // the second.
    for (const glm::vec3 rowYs : {glm::vec3(-64, -32, 0), glm::vec3(0, -32, -64)}) {
        // Both have a middle height of 6 at y = 0 and so the same curve there, but the neighbour
        // is flatter elsewhere and gets fewer columns.
        std::vector grids{fine, Arch(rowYs, {6, 6, 6})};
        ASSERT_NE(EdgeAt(grids[0], 0), EdgeAt(grids[1], 0));

        // A different LOD origin puts the neighbour into another group, whose edges are left
        // alone.
        grids[1].lodOrigin.z = 1;
        EXPECT_EQ(R_StitchAllPatches(grids), 0);
        grids[1].lodOrigin.z = 0;
        EXPECT_EQ(R_StitchAllPatches(grids), 2);
        EXPECT_EQ(EdgeAt(grids[1], 0), EdgeAt(fine, 0));

        // The columns that were there before lie on the curve still; the new ones are at 1 and 3.
        ASSERT_EQ(grids[1].width, 5);
        for (int row = 0; row < grids[1].height; row++) {
            for (int column = 0; column < grids[1].width; column += 2) {
                // The curve is 2u(1 - u) times the control height 6, so 3 in the middle. An
                // insertion that moved an old column would show here.
                const float u = grids[1].At(row, column).xyz.x / 128;
                EXPECT_NEAR(grids[1].At(row, column).xyz.z, 12 * u * (1 - u), 0.001f) << row << " " << column;
            }
        }

        // Equal vertices are not enough: both sides must also carry the same errors along the
        // edge, so that they drop the same columns at a distance.
        R_FixSharedVertexLodError(grids);
        EXPECT_EQ(grids[1].columnErrors, fine.columnErrors);
    }
}

TEST(Patch, AFullGridTakesNoMoreColumnsButStillRows)
{
    std::vector<glm::vec3> points;
    for (const float y : {0, 32, 64}) {
        // The arch is so high that refining it at the usual tolerance stops only at the size
        // limit.
        points.insert(points.end(), {{0, y, 0}, {30000, y, 30000}, {60000, y, 0}});
    }
    PatchGrid grid = Subdivide(3, points);
    ASSERT_EQ(grid.width, MAX_GRID_SIZE);
    EXPECT_FALSE(R_GridInsertColumn(grid, 1, 0, {}, 0));
    EXPECT_TRUE(R_GridInsertRow(grid, 1, 0, {1, 2, 3}, 0));
    EXPECT_EQ(grid.At(1, 0).xyz, glm::vec3(1, 2, 3));
    // Only column 0 gets the given point. The other new vertices lie halfway between the rows
    // beside them, here y = 32 between 0 and 64.
    EXPECT_EQ(grid.At(1, MAX_GRID_SIZE - 1).xyz, glm::vec3(60000, 32, 0));
}

// A file may put any number of patches into one group, one just beside the other. The cost is the comparisons of the
// two passes, which grow with the square of a group's size until their limit stops them.
TEST(Patch, APileOfPatchesInOneGroupCostsNoMoreThanASmallerOne)
{
    const Support::LogCapture log;
    const auto stitchBesideAPile = [](int pileSize) {
        std::vector grids{Arch({0, 32, 64}, {6, 15, 24}), Arch({-64, -32, 0}, {6, 6, 6})};
        for (int i = 0; i < pileSize; i++) {
            grids.push_back(Arch({0, 32, 64}, {4000, 8000, 4000}, 0));
            for (srfVert_t& vertex : grids.back().verts) {
                vertex.xyz.x += 0.5f * static_cast<float>(i);
            }
            // The pile is a group of its own, so it may use up the comparisons but must not keep
            // the pair before it from being stitched.
            grids.back().lodOrigin.z = 1;
        }
        EXPECT_EQ(R_StitchAllPatches(grids), 2);
        // The count must be read before the second pass runs, as each pass is counted by itself.
        const int64_t stitching = R_StitchComparisons();
        R_FixSharedVertexLodError(grids);
        EXPECT_EQ(grids[1].columnErrors, grids[0].columnErrors);
        return stitching + R_StitchComparisons();
    };

    const auto small = stitchBesideAPile(100);
    const auto large = stitchBesideAPile(800);
    // Eight times the patches would make 64 times the pairs without the limit.
    EXPECT_LT(large, 4 * small);
    EXPECT_TRUE(log.Contains("The world's patches overlap too much for stitching; some cracks stay"));
    EXPECT_TRUE(log.Contains("overlap too much for matching their levels of detail"));
}

// Or spread them apart, so that no two touch: then only their reaches are compared, but every pair.
TEST(Patch, ManyPatchesApartInOneGroupCostNoMoreThanFewerOnes)
{
    const Support::LogCapture log;
    const PatchGrid flat = Arch({0, 32, 64}, {0, 0, 0}, 1000);
    const auto stitchApart = [&](int count) {
        std::vector<PatchGrid> grids(count, flat);
        for (int i = 0; i < count; i++) {
            for (srfVert_t& vertex : grids[i].verts) {
                // A patch is 128 by 64 and the spacing is 256, so no two touch. Patch 201, for
                // example, moves by (256, 256, 0).
                vertex.xyz += glm::vec3(i % 200, i / 200, 0) * 256.0f;
            }
        }
        EXPECT_EQ(R_StitchAllPatches(grids), 0);
        const int64_t stitching = R_StitchComparisons();
        R_FixSharedVertexLodError(grids);
        return stitching + R_StitchComparisons();
    };

    const auto fewer = stitchApart(7000);
    // This must be checked before the larger run, whose message would stay in the same log.
    EXPECT_FALSE(log.Contains("overlap too much"));
    const auto many = stitchApart(40000);
    // 40000 patches have about 33 times the pairs of 7000, so only the limit can keep the cost
    // below four times.
    EXPECT_LT(many, 4 * fewer);
    EXPECT_TRUE(log.Contains("The world's patches overlap too much for stitching; some cracks stay"));
}

} // namespace
