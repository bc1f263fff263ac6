// Finishes a patch's grid: its triangles and its normals.
#include "renderer/tr_common/math/qtangent.h"
#include "renderer/tr_common/math/tangents.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_curve/curve.h"

#include <glm/vector_relational.hpp>

#include <optional>

namespace {

// Two edges this close, squared, are the seam of a closed surface.
constexpr float SEAM_DISTANCE_SQUARED = 1;

// How many points along a direction may coincide before it is given up.
constexpr int MAX_NEIGHBOR_DISTANCE = 3;

// Steps of column and row, once round a point.
constexpr int NEIGHBOR_COUNT = 8;
constexpr glm::ivec2 neighbors[NEIGHBOR_COUNT] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

// As seen from a point of the grid.
struct Neighbor {
    glm::vec3 direction;
    glm::vec2 texCoordChange;
};

// Whether the first and the last column (x), and the first and the last row (y), meet.
glm::bvec2 FindSeams(const PatchGrid& grid)
{
    const auto meet = [](const srfVert_t& a, const srfVert_t& b) {
        return VectorLengthSquared(a.xyz - b.xyz) <= SEAM_DISTANCE_SQUARED;
    };
    glm::bvec2 seams(true);
    for (int row = 0; row < grid.height; row++) {
        seams.x = seams.x && meet(grid.At(row, 0), grid.At(row, grid.width - 1));
    }
    for (int column = 0; column < grid.width; column++) {
        seams.y = seams.y && meet(grid.At(0, column), grid.At(grid.height - 1, column));
    }
    return seams;
}

// The seam is there twice, so a step across it skips one index.
int AcrossSeam(int index, int size)
{
    return index < 0 ? index + (size - 1) : index >= size ? index - (size - 1) : index;
}

std::optional<Neighbor> FindNeighbor(const PatchGrid& grid, glm::bvec2 seams, glm::ivec2 from, glm::ivec2 step)
{
    const srfVert_t& point = grid.At(from.y, from.x);
    for (int distance = 1; distance <= MAX_NEIGHBOR_DISTANCE; distance++) {
        const glm::ivec2 probe = from + step * distance;
        const int column = seams.x ? AcrossSeam(probe.x, grid.width) : probe.x;
        const int row = seams.y ? AcrossSeam(probe.y, grid.height) : probe.y;
        if (column < 0 || column >= grid.width || row < 0 || row >= grid.height) {
            break;
        }
        if (const srfVert_t& other = grid.At(row, column); other.xyz != point.xyz) {
            return Neighbor{Normalized(other.xyz - point.xyz), other.st - point.st};
        }
    }
    return std::nullopt;
}

void SetTangentFrame(srfVert_t& point, const std::array<std::optional<Neighbor>, NEIGHBOR_COUNT>& around)
{
    glm::vec3 normal(0);
    glm::vec3 tangent(0);
    glm::vec3 binormal(0);
    bool hasArea = false;
    for (int i = 0; i < NEIGHBOR_COUNT; i++) {
        const std::optional<Neighbor>& one = around[i];
        const std::optional<Neighbor>& next = around[(i + 1) % NEIGHBOR_COUNT];
        if (!one || !next) {
            continue;
        }
        const glm::vec3 perpendicular = glm::cross(next->direction, one->direction);
        if (VectorLengthSquared(perpendicular) == 0) {
            continue;
        }
        const auto axes = R_CalcTangents({glm::vec3(0), one->direction, next->direction},
                                         {glm::vec2(0), one->texCoordChange, next->texCoordChange});
        normal += Normalized(perpendicular);
        tangent += axes.tangent;
        binormal += axes.binormal;
        hasArea = true;
    }
    point.normal = hasArea ? Normalized(normal) : glm::vec3(0, 0, 1);
    point.qtangent = R_TBNtoQtangents(tangent, binormal, point.normal);
}

} // namespace

void MakeMeshTriangles(int width, int height, std::span<srfTriangle_t> triangles)
{
    auto triangle = triangles.begin();
    for (int row = 0; row < height - 1; row++) {
        for (int column = 0; column < width - 1; column++) {
            const uint32_t corner = row * width + column;
            const uint32_t below = corner + width;
            (triangle++)->indexes = {corner, below, corner + 1};
            (triangle++)->indexes = {corner + 1, below, below + 1};
        }
    }
}

void MakeMeshNormals(PatchGrid& grid)
{
    const glm::bvec2 seams = FindSeams(grid);
    for (int row = 0; row < grid.height; row++) {
        for (int column = 0; column < grid.width; column++) {
            std::array<std::optional<Neighbor>, NEIGHBOR_COUNT> around;
            for (int i = 0; i < NEIGHBOR_COUNT; i++) {
                around[i] = FindNeighbor(grid, seams, {column, row}, neighbors[i]);
            }
            SetTangentFrame(grid.At(row, column), around);
        }
    }
}
