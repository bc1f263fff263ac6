// Turns each cell of a patch's grid into one facet, or into two when it is not flat.
//
//     a ---top---> b      a = points[i][j]
//     |            |      b = points[i + 1][j]
//    left        right
//     |            |      triangle 0 is a, b, c
//     d <-bottom-- c      triangle 1 is c, d, a
#include "core/error.h"
#include "core/log/log.h"
#include "server/collision/facets/facet_tables.h"
#include "server/collision/facets/grid.h"

#include <algorithm>

namespace {

constexpr int MIN_PATCH_SIZE = 3;

struct Cell {
    glm::vec3 a, b, c, d;
    std::array<int32_t, 2> planes; // of its triangles; NO_PLANE for one without area

    // The plane to which the edges of a triangle stand upright.
    int32_t UsablePlane(int triangle) const { return planes[planes[triangle] != NO_PLANE ? triangle : 1 - triangle]; }
};

struct CellBorders {
    cFacetBorder_t top, bottom, left, right;
};

class PatchFacets {
public:
    PatchFacets(const cGrid_t& grid, PlaneSearchBudget& budget)
        : grid(grid), columns(grid.Width() - 1), rows(grid.Height() - 1), tables(budget)
    {
    }

    cPatchCollide_t Build()
    {
        FindCellPlanes();
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                AddCell(i, j);
            }
        }
        return tables.Finish(GridBounds());
    }

private:
    Bounds GridBounds() const
    {
        Bounds bounds = Bounds::Empty();
        for (const auto& column : grid.points) {
            for (const glm::vec3& point : column) {
                bounds.Add(point);
            }
        }
        return bounds;
    }

    void FindCellPlanes()
    {
        const auto& p = grid.points;
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                Cell cell{p[i][j], p[i + 1][j], p[i + 1][j + 1], p[i][j + 1], {}};
                cell.planes = {tables.CM_FindPlane(cell.a, cell.b, cell.c),
                               tables.CM_FindPlane(cell.c, cell.d, cell.a)};
                cells.push_back(cell);
            }
        }
    }

    // The cell may be one step outside the grid, which is across the seam of a patch that wraps.
    int32_t TrianglePlane(int i, int j, int triangle) const
    {
        if (((i < 0 || i == columns) && !grid.wrapWidth) || ((j < 0 || j == rows) && !grid.wrapHeight)) {
            return NO_PLANE;
        }
        return cells[(i + columns) % columns * rows + (j + rows) % rows].planes[triangle];
    }

    // Where the surface bends, the neighbour's own plane is the border. Elsewhere one is put up along the edge.
    cFacetBorder_t Border(int32_t neighbour, const Cell& cell, int triangle, const glm::vec3& from, const glm::vec3& to,
                          const glm::vec3& base)
    {
        cFacetBorder_t border{neighbour, false, neighbour == cell.planes[triangle]};
        if (neighbour == NO_PLANE || border.noAdjust) {
            border.plane = tables.EdgePlane(from, to, base, cell.UsablePlane(triangle));
        }
        return border;
    }

    void AddCell(int i, int j)
    {
        const Cell& cell = cells[i * rows + j];
        const auto& [a, b, c, d, planes] = cell;
        const std::array neighbours = {TrianglePlane(i, j - 1, 1), TrianglePlane(i, j + 1, 0),
                                       TrianglePlane(i - 1, j, 0), TrianglePlane(i + 1, j, 1)};
        if (cell.UsablePlane(0) == NO_PLANE) {
            if (std::ranges::count(neighbours, NO_PLANE) != 0) {
                Log::Warn("CM_GridPlane unresolvable");
            }
            return;
        }

        const auto [above, below, before, after] = neighbours;
        const CellBorders borders{Border(above, cell, 0, a, b, a), Border(below, cell, 1, c, d, d),
                                  Border(before, cell, 1, d, a, a), Border(after, cell, 0, b, c, b)};
        tables.CheckRoom();
        if (planes[0] == planes[1]) {
            tables.AddFacet(planes[0], {borders.top, borders.right, borders.bottom, borders.left}, {a, b, c, d});
            return;
        }

        tables.AddFacet(planes[0], {borders.top, borders.right, Diagonal(cell, 0, borders.bottom, c, a)}, {a, b, c});
        tables.CheckRoom();
        tables.AddFacet(planes[1], {borders.bottom, borders.left, Diagonal(cell, 1, borders.top, a, c)}, {c, d, a});
    }

    // The border between a cell's triangles. When the other one has no area, the cell's far border serves.
    cFacetBorder_t Diagonal(const Cell& cell, int triangle, const cFacetBorder_t& farBorder, const glm::vec3& from,
                            const glm::vec3& to)
    {
        for (const int32_t plane : {cell.planes[1 - triangle], farBorder.plane}) {
            if (plane != NO_PLANE) {
                return {plane};
            }
        }
        return {tables.EdgePlane(from, to, from, cell.UsablePlane(triangle))};
    }

    const cGrid_t& grid;
    const int columns; // of cells
    const int rows;
    std::vector<Cell> cells; // column by column
    FacetTables tables;
};

} // namespace

void CM_CheckPatchSize(int width, int height, const glm::vec3* points)
{
    if (width < MIN_PATCH_SIZE || height < MIN_PATCH_SIZE) {
        Sys::Drop("CM_GeneratePatchFacets: bad parameters: (%i, %i, %p)", width, height, points);
    }
    if (width % 2 == 0 || height % 2 == 0) {
        Sys::Drop("CM_GeneratePatchFacets: even sizes are invalid for quadratic meshes");
    }
    if (width > MAX_GRID_SIZE || height > MAX_GRID_SIZE) {
        Sys::Drop("CM_GeneratePatchFacets: source is > MAX_GRID_SIZE");
    }
}

cGrid_t CM_PatchGrid(int width, int height, std::span<const glm::vec3> points)
{
    CM_CheckPatchSize(width, height, points.data());
    CheckFinite(points, "CM_GeneratePatchFacets");

    cGrid_t grid = CM_BuildPatchGrid(width, height, points);
    for (const auto& column : grid.points) { // subdividing huge coordinates overflows
        CheckFinite(column, "CM_GeneratePatchFacets");
    }
    return grid;
}

cPatchCollide_t CM_GridFacets(const cGrid_t& grid, PlaneSearchBudget& budget)
{
    return PatchFacets(grid, budget).Build();
}

cPatchCollide_t CM_GeneratePatchFacets(int width, int height, std::span<const glm::vec3> points)
{
    PlaneSearchBudget unlimited;
    return CM_GridFacets(CM_PatchGrid(width, height, points), unlimited);
}
