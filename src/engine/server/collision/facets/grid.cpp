// Subdivides the control grid of a quadratic patch.
#include "server/collision/facets/grid.h"

#include "core/error.h"
#include "server/collision/facets/winding.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace {

using Column = std::vector<glm::vec3>;

// Refining works on whole columns, so CM_BuildPatchGrid refines one direction, transposes the grid
// and refines the other. Each pass notes whether the end columns coincide, splits curves that bend
// too far, removes the control columns and merges equal neighbours. Columns are read as
// overlapping triples of curve, control and curve column, so the sizes must be odd.
constexpr float SUBDIVIDE_DISTANCE = 16;

bool ColumnsCoincide(const Column& a, const Column& b)
{
    return std::ranges::equal(a, b, PointsCoincide);
}

glm::vec3 CurveMidpoint(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
{
    return (a + 2.0f * b + c) * 0.25f;
}

// The curves pass through columns `a` and `c` and are pulled towards `b`.
bool NeedsSubdivision(const Column& a, const Column& b, const Column& c)
{
    for (size_t row = 0; row < a.size(); ++row) {
        // Heights 0, 64, 0 put the curve's middle at 32 and the chord's at 0, so they are split.
        // The half 0, 32, 32 differs by only 24 - 16 = 8 and stays.
        if (glm::distance(CurveMidpoint(a[row], b[row], c[row]), (a[row] + c[row]) * 0.5f) >= SUBDIVIDE_DISTANCE) {
            return true;
        }
    }
    return false;
}

// Replaces the control column after `first` with the three columns of the curves' two halves.
void SplitCurves(cGrid_t& grid, int first)
{
    if (grid.Width() + 2 > MAX_GRID_SIZE) {
        Sys::Drop("CM_SubdivideGridColumns: the patch needs more than %d columns", MAX_GRID_SIZE);
    }

    // Column `c` moves from place 2 to place 4. The span is taken afterwards because inserting can
    // move the storage.
    grid.points.insert(grid.points.begin() + first + 2, 2, Column(grid.Height()));
    const std::span<Column> columns = std::span(grid.points).subspan(first);
    for (int row = 0; row < grid.Height(); ++row) {
        // These are copies, since `b` is still needed after its column is overwritten.
        const glm::vec3 a = columns[0][row], b = columns[1][row], c = columns[4][row];
        columns[1][row] = (a + b) * 0.5f;
        columns[2][row] = CurveMidpoint(a, b, c);
        columns[3][row] = (b + c) * 0.5f;
    }
}

// Leaves only columns that lie on the curves.
void CM_SubdivideGridColumns(cGrid_t& grid)
{
    for (int i = 0; i < grid.Width() - 2;) {
        if (NeedsSubdivision(grid.points[i], grid.points[i + 1], grid.points[i + 2])) {
            // `i` stays put, so the first half is tested again and split further if needed.
            SplitCurves(grid, i);
        } else {
            // This removes the control column and leaves `i` on the curve column after it, where
            // the next triple starts.
            grid.points.erase(grid.points.begin() + ++i);
        }
    }
}

void CM_RemoveDegenerateColumns(cGrid_t& grid)
{
    grid.points.erase(std::unique(grid.points.begin(), grid.points.end(), ColumnsCoincide), grid.points.end());
}

void RefineColumns(cGrid_t& grid)
{
    grid.wrapWidth = ColumnsCoincide(grid.points.front(), grid.points.back());
    CM_SubdivideGridColumns(grid);
    CM_RemoveDegenerateColumns(grid);
}

cGrid_t Transposed(const cGrid_t& grid)
{
    // The flags swap with the axes, so the first pass's result is kept as wrapHeight while the
    // second pass sets wrapWidth.
    cGrid_t result{std::vector<Column>(grid.Height()), grid.wrapHeight, grid.wrapWidth};
    for (const Column& column : grid.points) {
        for (size_t row = 0; row < column.size(); ++row) {
            result.points[row].push_back(column[row]);
        }
    }
    return result;
}

} // namespace

cGrid_t CM_BuildPatchGrid(int width, int height, std::span<const glm::vec3> controlPoints)
{
    cGrid_t grid{std::vector<Column>(width)};
    for (int i = 0; i < width * height; ++i) {
        grid.points[i % width].push_back(controlPoints[i]);
    }

    RefineColumns(grid);
    grid = Transposed(grid);
    RefineColumns(grid);
    return grid;
}
