// How the time of a frame grows with the number of visible surfaces, and what a frame allocates.
#include "allocations.h"
#include "support/scene_test.h"

#include <benchmark/benchmark.h>

namespace {

// Builds a room with a wall of surfaceCount separate tiles and draws it repeatedly, while
// SceneFrame reports time and allocations. The constructor draws the scene once and SceneFrame
// runs one more Frame before it first reads AllocationCount, so what only those frames allocate
// stays out of the result.
struct TiledWall : Support::SceneTest {
    explicit TiledWall(int surfaceCount)
    {
        constexpr int COLUMNS = 200;
        constexpr float TILE = 0.5f;
        Content::World world = Room();
        world.materials["wall"].lightmapped = false;
        for (int tile = 0; tile < surfaceCount; tile++) {
            // Rows of 200 tiles run along y and stack downwards in z: tile 201 is column 1 of row
            // 1, at y 49.5 and z 89.5.
            const glm::vec3 corner(200, 50 - TILE * (tile % COLUMNS), 90 - TILE * (tile / COLUMNS));
            world.main.surfaces.push_back(Content::Panel("wall", corner, -TILE * NORTH, -TILE * UP));
        }
        Set("r_mergeLeafSurfaces", "0");
        LoadWorld(world);
        DrawScene(Camera());
    }
    void TestBody() override {}

    void Frame()
    {
        const refdef_t camera = Camera();
        re.RE_BeginFrame();
        re.RE_ClearScene();
        re.RE_RenderScene(&camera);
        re.RE_EndFrame(nullptr, nullptr);
    }
};

void SceneFrame(benchmark::State& state)
{
    TiledWall wall(static_cast<int>(state.range(0)));
    wall.Frame();
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        wall.Frame();
    }
    const auto allocations = static_cast<double>(AllocationCount() - before);
    // kAvgIterations divides the total by the iterations, which gives allocations per frame.
    state.counters["allocations"] = {allocations, benchmark::Counter::kAvgIterations};
}

BENCHMARK(SceneFrame)->Arg(2000)->Arg(20000)->Iterations(20);

} // namespace
