// Placing the reflection probes and finding them again.
#include "renderer/tr_world/probes.h"

#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/gl_debug.h"
#include "renderer/tr_common/gl_state.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/tr.h"
#include "renderer/tr_world/world.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t PROBE_BUCKETS = 7919;
constexpr float HASH_STEPS_PER_UNIT = 100;
constexpr float LEAST_PROBE_SPACING = 256;
constexpr float BEYOND_ALL_PROBES = 9999999;
constexpr int NO_AREA = -1;

struct ProbeTable {
    std::vector<cubemapProbe_t> probes;
    std::vector<std::vector<size_t>> buckets; // indexes of probes, the newest first; none until probes are placed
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

// Every probe, not the position's bucket: a bucket holds only the probes filed from nearly the same position, and a
// point away from them would get no reflection at all.
NearestCubeProbes SearchProbes(const glm::vec3& position)
{
    NearestCubeProbes found{};
    float toNearest = BEYOND_ALL_PROBES;
    float toSecond = BEYOND_ALL_PROBES;
    for (const cubemapProbe_t& probe : table.probes) {
        if (!probe.cubemap) {
            continue;
        }
        const float distance = VectorLength(probe.origin - position);
        if (distance < toNearest) {
            found = {&probe, found.nearest};
            toSecond = std::exchange(toNearest, distance);
        } else if (distance > toNearest && distance < toSecond) {
            found.second = &probe;
            toSecond = distance;
        }
    }
    return found;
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
    return R_HasCubeProbes() ? SearchProbes(position) : NearestCubeProbes{};
}

void GL_BindNearestCubeMap(const glm::vec3& position)
{
    tr.autoCubeImage = tr.whiteCubeImage;
    if (!r_reflectionMapping->integer || !R_HasCubeProbes()) {
        return;
    }
    if (const cubemapProbe_t* probe = SearchProbes(position).nearest) {
        tr.autoCubeImage = probe->cubemap;
    }
    GL_Bind(tr.autoCubeImage);
}
