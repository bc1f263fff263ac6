// Placing the reflection probes and finding them again.
#include "renderer/tr_world/probes.h"

#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_world/world.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <span>
#include <vector>

namespace {

constexpr uint32_t PROBE_BUCKETS = 7919;
constexpr float HASH_STEPS_PER_UNIT = 100;
constexpr float LEAST_PROBE_SPACING = 256;
constexpr float BEYOND_ALL_PROBES = 9999999;
constexpr int NO_AREA = -1;

// The placed probes by where they lie, in cubic cells over the box around them.
struct ProbeGrid {
    glm::vec3 origin{0};
    float cellSide = 1;
    glm::ivec3 dimensions{0};
    std::vector<uint32_t> cellStarts; // the probes of cell c are probes[cellStarts[c]] up to probes[cellStarts[c + 1]]
    std::vector<uint32_t> probes;     // indexes into the table's probes

    // The cell that holds the position, or the nearest cell to it.
    glm::ivec3 CellAt(const glm::vec3& position) const
    {
        const glm::vec3 cell = glm::floor((position - origin) / cellSide);
        glm::ivec3 clamped;
        for (int axis = 0; axis < 3; ++axis) {
            const float high = static_cast<float>(dimensions[axis] - 1);
            clamped[axis] = static_cast<int>(cell[axis] >= 0 ? std::min(cell[axis], high) : 0); // NaN too
        }
        return clamped;
    }

    size_t Index(const glm::ivec3& cell) const
    {
        return (static_cast<size_t>(cell.z) * dimensions.y + cell.y) * dimensions.x + cell.x;
    }
};

struct ProbeTable {
    std::vector<cubemapProbe_t> probes;
    std::vector<std::vector<size_t>> buckets; // indexes of probes, the newest first; none until probes are placed
    ProbeGrid grid;                           // of the probes in the buckets
};

ProbeTable table;

std::vector<size_t>& BucketOf(const glm::vec3& position)
{
    const glm::vec3 steps = glm::floor(position * HASH_STEPS_PER_UNIT);
    const auto x = std::bit_cast<uint32_t>(steps.x);
    const auto y = std::bit_cast<uint32_t>(steps.y);
    const auto z = std::bit_cast<uint32_t>(steps.z);
    uint32_t hash = ~((x << 15) ^ (x >> 10));
    hash = (hash + (y << 3)) ^ (y >> 6);
    hash = (~(z << 11) + hash) ^ (z >> 16);
    return table.buckets[hash % PROBE_BUCKETS];
}

void PlaceProbeUnlessCrowded(const glm::vec3& origin)
{
    std::vector<size_t>& bucket = BucketOf(origin);
    const bool crowded = std::ranges::any_of(
        bucket, [&](size_t index) { return VectorLength(table.probes[index].origin - origin) <= LEAST_PROBE_SPACING; });
    if (!crowded) {
        bucket.insert(bucket.begin(), table.probes.size());
        table.probes.push_back({origin, nullptr});
    }
}

// A lookup searches the cells around the point, nearest first, until no probe beyond can be nearer than those found.
constexpr size_t CELLS_PER_PROBE = 1;

// Distances in a cell's reach may come out of rounding a little shorter than the cell's place promises.
constexpr float ROUNDING_MARGIN = 1;

ProbeGrid BuildGrid(std::span<const cubemapProbe_t> probes)
{
    ProbeGrid grid;
    if (probes.empty()) {
        return grid;
    }
    glm::vec3 mins(std::numeric_limits<float>::max());
    glm::vec3 maxs(std::numeric_limits<float>::lowest());
    for (const cubemapProbe_t& probe : probes) {
        mins = glm::min(mins, probe.origin);
        maxs = glm::max(maxs, probe.origin);
    }
    const glm::vec3 extent = maxs - mins;
    const auto dimensionsFor = [&](float side) { return glm::floor(extent / side) + 1.0f; };
    const auto cellCount = [](glm::vec3 dims) { return static_cast<double>(dims.x) * dims.y * dims.z; };

    // About as many cells as probes if they filled the box; fewer where they lie in a plane or a line.
    const glm::vec3 thick = glm::max(extent, 1.0f);
    grid.cellSide = std::max(std::cbrt(thick.x * thick.y * thick.z / static_cast<float>(probes.size())), 1.0f);
    while (cellCount(dimensionsFor(grid.cellSide)) > static_cast<double>(CELLS_PER_PROBE * probes.size())) {
        grid.cellSide *= 1.25f;
    }
    grid.origin = mins;
    grid.dimensions = glm::ivec3(dimensionsFor(grid.cellSide));

    std::vector<size_t> cellOf(probes.size());
    grid.cellStarts.assign(grid.Index(grid.dimensions - 1) + 2, 0);
    for (size_t i = 0; i < probes.size(); ++i) {
        cellOf[i] = grid.Index(grid.CellAt(probes[i].origin));
        ++grid.cellStarts[cellOf[i] + 1];
    }
    std::partial_sum(grid.cellStarts.begin(), grid.cellStarts.end(), grid.cellStarts.begin());
    grid.probes.resize(probes.size());
    std::vector<uint32_t> filled(grid.cellStarts.begin(), grid.cellStarts.end() - 1);
    for (size_t i = 0; i < probes.size(); ++i) {
        grid.probes[filled[cellOf[i]]++] = static_cast<uint32_t>(i);
    }
    return grid;
}

// The nearest probe with a cube, and the nearest that lies farther; of those at the same distance the first placed, as
// a walk of all probes in their order would find them.
class NearestSearch {
public:
    NearestSearch(const glm::vec3& position, bool wantSecond) : position(position), wantSecond(wantSecond) {}

    void Consider(uint32_t index)
    {
        const cubemapProbe_t& probe = table.probes[index];
        if (!probe.cubemap) {
            return;
        }
        const Candidate candidate{VectorLength(probe.origin - position), index};
        if (candidate.IsBefore(nearest)) {
            if (candidate.distance < nearest.distance) {
                second = nearest;
            }
            nearest = candidate;
        } else if (candidate.distance > nearest.distance && candidate.IsBefore(second)) {
            second = candidate;
        }
    }

    // Whether a probe at this distance or farther could still change the result.
    bool Wants(float distance) const { return distance <= (wantSecond ? second : nearest).distance + ROUNDING_MARGIN; }

    NearestCubeProbes Result() const { return {ProbeOf(nearest), ProbeOf(second)}; }

private:
    struct Candidate {
        float distance = BEYOND_ALL_PROBES;
        uint32_t index = std::numeric_limits<uint32_t>::max();

        bool IsBefore(const Candidate& other) const
        {
            return distance < other.distance || (distance == other.distance && index < other.index);
        }
    };

    static const cubemapProbe_t* ProbeOf(const Candidate& candidate)
    {
        return candidate.distance < BEYOND_ALL_PROBES ? &table.probes[candidate.index] : nullptr;
    }

    glm::vec3 position;
    bool wantSecond;
    Candidate nearest;
    Candidate second;
};

// How near to the position a cell of the given shell around the center cell, or of a shell beyond it, may lie; the
// largest float when there are none.
float ReachOfShell(const ProbeGrid& grid, const glm::ivec3& center, const glm::vec3& position, int shell)
{
    float reach = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        const float low = grid.origin[axis] + static_cast<float>(center[axis] - shell + 1) * grid.cellSide;
        const float high = grid.origin[axis] + static_cast<float>(center[axis] + shell) * grid.cellSide;
        if (center[axis] - shell >= 0) {
            reach = std::min(reach, position[axis] - low);
        }
        if (center[axis] + shell < grid.dimensions[axis]) {
            reach = std::min(reach, high - position[axis]);
        }
    }
    return reach;
}

// Visits the cells in shells around the point's cell (or the nearest cell to it) until the probes found are nearer
// than any cell left.
NearestCubeProbes SearchGrid(const glm::vec3& position, bool wantSecond)
{
    const ProbeGrid& grid = table.grid;
    NearestSearch search(position, wantSecond);
    if (grid.probes.empty()) {
        return search.Result();
    }
    const glm::ivec3 center = grid.CellAt(position);
    const auto visit = [&](const glm::ivec3& cell) {
        const glm::vec3 low = grid.origin + glm::vec3(cell) * grid.cellSide;
        const glm::vec3 gap = glm::max(glm::max(low - position, position - (low + grid.cellSide)), 0.0f);
        if (!search.Wants(VectorLength(gap))) {
            return;
        }
        const size_t index = grid.Index(cell);
        for (uint32_t i = grid.cellStarts[index]; i < grid.cellStarts[index + 1]; ++i) {
            search.Consider(grid.probes[i]);
        }
    };
    for (int shell = 0;; ++shell) {
        const float reach = shell == 0 ? 0 : ReachOfShell(grid, center, position, shell);
        if (reach == std::numeric_limits<float>::max() || !search.Wants(reach)) {
            break;
        }
        const glm::ivec3 low = glm::max(center - shell, 0);
        const glm::ivec3 high = glm::min(center + shell, grid.dimensions - 1);
        for (int z = low.z; z <= high.z; ++z) {
            for (int y = low.y; y <= high.y; ++y) {
                if (std::abs(z - center.z) == shell || std::abs(y - center.y) == shell) {
                    for (int x = low.x; x <= high.x; ++x) {
                        visit({x, y, z});
                    }
                    continue;
                }
                for (const int x : {center.x - shell, center.x + shell}) {
                    if (x >= 0 && x < grid.dimensions.x) {
                        visit({x, y, z});
                    }
                }
            }
        }
    }
    return search.Result();
}

} // namespace

std::span<cubemapProbe_t> R_PlaceCubeProbes(const world_t& world)
{
    table = {};
    table.buckets.resize(PROBE_BUCKETS);
    for (const bspNode_t& leaf : world.Leaves()) {
        if (leaf.area != NO_AREA) {
            PlaceProbeUnlessCrowded(leaf.bounds.Center());
        }
    }
    table.grid = BuildGrid(table.probes);
    // Filed nowhere, and so found by no lookup.
    if (table.probes.empty()) {
        table.probes.push_back({glm::vec3(0), nullptr});
    }
    return table.probes;
}

void R_ShutdownCubeProbes()
{
    table = {};
}

bool R_HasCubeProbes()
{
    return !table.buckets.empty();
}

std::span<const cubemapProbe_t> R_CubeProbes()
{
    return table.probes;
}

NearestCubeProbes R_FindTwoNearestCubeMaps(const glm::vec3& position)
{
    GLimp_LogComment("--- R_FindTwoNearestCubeMaps ---\n");
    return SearchGrid(position, true);
}

void GL_BindNearestCubeMap(const glm::vec3& position)
{
    tr.autoCubeImage = tr.whiteCubeImage;
    if (!r_reflectionMapping->integer || !R_HasCubeProbes()) {
        return;
    }
    if (const cubemapProbe_t* probe = SearchGrid(position, false).nearest) {
        tr.autoCubeImage = probe->cubemap;
    }
    GL_Bind(tr.autoCubeImage);
}
