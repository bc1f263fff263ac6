// The columns and rows of a patch's grid. Each step is written for columns; rows take it on the transposed grid.
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_curve/curve.h"

#include <algorithm>

namespace {

constexpr double FLAT_DEVIATION = 0.1;

// The error value of a column that is about to be removed.
constexpr float FLAT_COLUMN = 999;

srfVert_t Midpoint(const srfVert_t& a, const srfVert_t& b)
{
    srfVert_t middle{};
    middle.xyz = (a.xyz + b.xyz) * 0.5f;
    middle.st = (a.st + b.st) * 0.5f;
    middle.lightmap = (a.lightmap + b.lightmap) * 0.5f;
    middle.lightColor = (glm::ivec4(a.lightColor) + glm::ivec4(b.lightColor)) / 2;
    return middle;
}

// The middle of the curve with these control points.
srfVert_t CurveCenter(const srfVert_t& a, const srfVert_t& b, const srfVert_t& c)
{
    return Midpoint(Midpoint(a, b), Midpoint(b, c));
}

void Transpose(PatchGrid& grid)
{
    std::vector<srfVert_t> transposed;
    transposed.reserve(grid.verts.size());
    for (int column = 0; column < grid.width; column++) {
        for (int row = 0; row < grid.height; row++) {
            transposed.push_back(grid.At(row, column));
        }
    }
    grid.verts = std::move(transposed);
    std::swap(grid.width, grid.height);
    std::swap(grid.columnErrors, grid.rowErrors);
}

// Puts the midpoints of two neighbouring columns between them, at `column`.
void InsertMidpoints(PatchGrid& grid, int column)
{
    std::vector<srfVert_t> wider;
    wider.reserve(grid.verts.size() + grid.height);
    for (int row = 0; row < grid.height; row++) {
        const srfVert_t* line = &grid.At(row, 0);
        wider.insert(wider.end(), line, line + column);
        wider.push_back(Midpoint(line[column - 1], line[column]));
        wider.insert(wider.end(), line + column, line + grid.width);
    }
    grid.verts = std::move(wider);
    grid.width++;
}

// How far the curves that start in this column leave the straight lines between their ends.
float Deviation(const PatchGrid& grid, int column)
{
    float largest = 0;
    for (int row = 0; row < grid.height; row++) {
        const glm::vec3& start = grid.At(row, column).xyz;
        const glm::vec3& control = grid.At(row, column + 1).xyz;
        const glm::vec3& end = grid.At(row, column + 2).xyz;

        const glm::vec3 middle = (start + 2.0f * control + end) * 0.25f - start;
        const glm::vec3 chord = Normalized(end - start);
        largest = std::max(largest, VectorLength(middle - glm::dot(middle, chord) * chord));
    }
    return largest;
}

// Replaces the curves that start in this column by their two halves.
void SplitCurves(PatchGrid& grid, int column)
{
    InsertMidpoints(grid, column + 2);
    InsertMidpoints(grid, column + 1);
    for (int row = 0; row < grid.height; row++) {
        grid.At(row, column + 2) = Midpoint(grid.At(row, column + 1), grid.At(row, column + 3));
    }
}

void SubdivideColumns(PatchGrid& grid, float tolerance)
{
    // The values stay at their indexes when columns are inserted before them.
    std::vector<float> errors(MAX_GRID_SIZE);
    for (int column = 0; column + 2 < grid.width;) {
        const float deviation = Deviation(grid, column);
        if (deviation < FLAT_DEVIATION) {
            errors[column + 1] = FLAT_COLUMN;
            column += 2;
        } else if (deviation <= tolerance || grid.width + 2 > MAX_GRID_SIZE) {
            errors[column + 1] = 1 / deviation;
            column += 2;
        } else {
            errors[column + 2] = 1 / deviation;
            SplitCurves(grid, column);
        }
    }
    errors.resize(grid.width);
    grid.columnErrors = std::move(errors);
}

// Odd columns hold control points, which lie off the surface.
void PutColumnsOnCurves(PatchGrid& grid)
{
    for (int row = 0; row < grid.height; row++) {
        for (int column = 1; column < grid.width; column += 2) {
            srfVert_t* point = &grid.At(row, column);
            *point = CurveCenter(point[-1], point[0], point[1]);
        }
    }
}

void RemoveFlatColumns(PatchGrid& grid)
{
    std::vector<srfVert_t> kept;
    for (size_t i = 0; i < grid.verts.size(); i++) {
        if (grid.columnErrors[i % grid.width] != FLAT_COLUMN) {
            kept.push_back(grid.verts[i]);
        }
    }
    grid.verts = std::move(kept);
    grid.width -= static_cast<int>(std::erase(grid.columnErrors, FLAT_COLUMN));
}

// Unlike a transposition alone, this keeps the side that the surface faces.
void TurnByAQuarter(PatchGrid& grid)
{
    Transpose(grid);
    for (int row = 0; row < grid.height; row++) {
        std::ranges::reverse(std::span(&grid.At(row, 0), grid.width));
    }
    std::ranges::reverse(grid.columnErrors);
}

// Texture coordinates end up as half floats, which are precise only near 0.
void RecenterTexCoords(std::span<srfVert_t> points)
{
    Bounds range = Bounds::Empty();
    for (const srfVert_t& point : points) {
        range.Add(glm::vec3(point.st, 0));
    }
    const glm::vec2 offset(std::nearbyint(range.Center().s), std::nearbyint(range.Center().t));
    for (srfVert_t& point : points) {
        point.st -= offset;
    }
}

} // namespace

PatchGrid R_SubdividePatchToGrid(int width, int height, std::span<const srfVert_t> points, float tolerance)
{
    PatchGrid grid;
    grid.width = width;
    grid.height = height;
    grid.verts.assign(points.begin(), points.end());
    RecenterTexCoords(grid.verts);

    SubdivideColumns(grid, tolerance);
    Transpose(grid);
    SubdivideColumns(grid, tolerance);
    PutColumnsOnCurves(grid);
    RemoveFlatColumns(grid);
    Transpose(grid);
    PutColumnsOnCurves(grid);
    RemoveFlatColumns(grid);

    if (grid.height > grid.width) {
        TurnByAQuarter(grid);
    }
    return grid;
}

bool R_GridInsertColumn(PatchGrid& grid, int column, int row, const glm::vec3& point, float error)
{
    if (grid.width == MAX_GRID_SIZE) {
        return false;
    }
    InsertMidpoints(grid, column);
    grid.At(row, column).xyz = point;
    grid.columnErrors.insert(grid.columnErrors.begin() + column, error);
    return true;
}

bool R_GridInsertRow(PatchGrid& grid, int row, int column, const glm::vec3& point, float error)
{
    Transpose(grid);
    const bool inserted = R_GridInsertColumn(grid, row, column, point, error);
    Transpose(grid);
    return inserted;
}
