// Turns Bezier patches into grids of vertices that lie on the curved surface.
#pragma once

#include "renderer/tr_common/surface/surfaces.h"

#include <span>
#include <vector>

// Columns, or rows, of a grid.
inline constexpr int MAX_GRID_SIZE = 65;

// A grid that may still grow. Its vertices have no normals yet.
struct PatchGrid {
    int width = 0;
    int height = 0;
    std::vector<srfVert_t> verts; // row by row
    std::vector<float> columnErrors;
    std::vector<float> rowErrors;
    glm::vec3 lodOrigin{};
    float lodRadius = 0;

    srfVert_t& At(int row, int column) { return verts[row * width + column]; }
    const srfVert_t& At(int row, int column) const { return verts[row * width + column]; }
};

// Quadratic patches share their border rows and columns, so a count of control points is odd: the curves of an even
// count would reach past the last line. A single line is a patch without triangles.
constexpr bool R_IsValidPatchSize(int controlPoints)
{
    return controlPoints >= 1 && controlPoints < MAX_GRID_SIZE && controlPoints % 2 == 1;
}

// The control points lie row by row, in valid sizes. Columns and rows are added until no piece of the surface is
// further than `tolerance` from a straight line, and dropped where it is flat. The result is no higher than wide.
PatchGrid R_SubdividePatchToGrid(int width, int height, std::span<const srfVert_t> points, float tolerance);

// Each adds a line of midpoints, whose index is the first number, and moves the one at the second number to `point`.
// False, and no change, when the grid is full.
bool R_GridInsertColumn(PatchGrid& grid, int column, int row, const glm::vec3& point, float error);
bool R_GridInsertRow(PatchGrid& grid, int row, int column, const glm::vec3& point, float error);

// Two triangles for each cell.
void MakeMeshTriangles(int width, int height, std::span<srfTriangle_t> triangles);

// Gives every vertex its normal and tangent frame, which are smooth across the seam of a closed grid.
void MakeMeshNormals(PatchGrid& grid);
