// Sets up the world's static lights, and finds the leaves and surfaces that each of them reaches.
#include "renderer/tr_world/light_cache.h"

#include "core/log/log.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_common/scene/shadow_mode.h"
#include "renderer/tr_shader/shadow_casters.h"
#include "renderer/tr_world/light_meshes.h"
#include "renderer/tr_world/lights/setup.h"
#include "renderer/tr_world/records.h"
#include "renderer/tr_world/world.h"

#include <utility>

namespace {

// The stamp of a surface that no light has met yet. It must differ from the stamp of the first
// light, or PrecacheLeaf would take the surface for one already seen.
constexpr int NEVER_VISITED = -1;

// What one light gathers on its way through the tree. The sizes are known only when the walk ends,
// so PrecacheLight copies both lists to the hunk afterwards.
struct Reach {
    std::vector<const bspNode_t*> leaves;
    std::vector<precachedInteraction_t> interactions;
};

void PrecacheSurface(bspSurface_t& surface, const trRefLight_t& light, Reach& reach)
{
    const WorldMesh* mesh = AsWorldMesh(*surface.data);
    if (!mesh || !R_MaterialMeetsLights(surface.shader) || !mesh->Box().Intersects(light.worldSpaceBounds)) {
        return;
    }
    // Without a shadow to cast, the record carries all cube sides. Otherwise the bits let
    // BuildMesh leave a surface out of the shadow mesh of a side that it does not touch. `merged`
    // stays 0 until TakeRecords hands the record to a mesh.
    const bool castsShadow = R_LightCastsShadows(light);
    reach.interactions.push_back({
        .surface = &surface,
        .type = IA_LIGHT | (castsShadow ? IA_SHADOW : 0),
        .merged = 0,
        .cubeSideBits = castsShadow ? R_CalcLightCubeSideBits(light, mesh->Box()) : CUBESIDE_ALL,
    });
}

void PrecacheLeaf(const bspNode_t& leaf, const trRefLight_t& light, Reach& reach)
{
    for (bspSurface_t* surface : s_worldData.markSurfaces.subspan(leaf.firstMarkSurface, leaf.numMarkSurfaces)) {
        // A surface may be listed in several leaves. The exchange marks it and yields the old
        // stamp: with the light's stamp at 5, the first leaf finds 4 and tests the surface, the
        // next finds 5 and passes on. Rejected surfaces are marked too, so they are not tested
        // again.
        if (std::exchange(surface->lightVisitStamp, tr.lightVisitStamp) != tr.lightVisitStamp) {
            PrecacheSurface(*surface, light, reach);
        }
    }
    // The leaf's own test comes after its surfaces and does not hold them back, as a surface can
    // extend beyond this leaf.
    if (leaf.numMarkSurfaces > 0 && R_CullLightWorldBounds(light, leaf.bounds) != CULL_OUT) {
        reach.leaves.push_back(&leaf);
    }
}

// The recursion has a stack of its own, since a map decides how deep its tree is.
Reach R_RecursivePrecacheInteractionNode(const bspNode_t* root, const trRefLight_t& light)
{
    Reach reach;
    std::vector waiting{root};
    while (!waiting.empty()) {
        const bspNode_t& node = *waiting.back();
        waiting.pop_back();
        if (node.IsLeaf()) {
            PrecacheLeaf(node, light, reach);
            continue;
        }
        // Bounds that straddle the plane have both bits set, and then both children are searched.
        // The back child is pushed first, so the front one is popped first and its subtree is
        // finished before the back is begun.
        const planeSide_t side = BoxOnPlaneSide(light.worldSpaceBounds, *node.plane);
        if (side & SIDE_BACK) {
            waiting.push_back(node.children[1]);
        }
        if (side & SIDE_FRONT) {
            waiting.push_back(node.children[0]);
        }
    }
    return reach;
}

void PrecacheLight(trRefLight_t& light, LightMeshCounts& meshCounts)
{
    light.restrictFirstEntity = light.restrictLastEntity = NO_ENTITY_RANGE;
    // The walk below reads the light's bounds and culls against the light, so its shape and
    // frustum have to be set up first.
    R_SetupLightShape(light);
    R_SetupLightFrustum(light);

    // A new stamp makes the marks of all earlier lights stale at once, without a pass over the
    // surfaces.
    ++tr.lightVisitStamp;
    const Reach reach = R_RecursivePrecacheInteractionNode(&s_worldData.nodes.front(), light);
    // The cache has to be filled before the meshes are made: R_CreateLightMeshes goes through its
    // interactions and marks in them what the meshes take over.
    light.cache = R_HunkRecord<StaticLightCache>();
    light.cache->leaves = R_HunkCopy(reach.leaves);
    light.cache->interactions = R_HunkCopy(reach.interactions);
    R_CreateLightMeshes(light, meshCounts);
}

void LogPyramidCounters()
{
    Log::Debug("%i omni pyramid tests", tr.counters.pyramidTests);
    Log::Debug("%i omni pyramid surfaces visible", tr.counters.pyramidCull.in);
    Log::Debug("%i omni pyramid surfaces clipped", tr.counters.pyramidCull.clip);
    Log::Debug("%i omni pyramid surfaces culled", tr.counters.pyramidCull.out);
}

} // namespace

bool R_IsLightBaked(const trRefLight_t& light)
{
    return (r_precomputedLighting->integer || r_vertexLighting->integer) && !light.noRadiosity;
}

void R_PrecacheWorldLights()
{
    const int startTime = ri.Milliseconds();
    for (bspSurface_t& surface : s_worldData.surfaces) {
        surface.lightVisitStamp = NEVER_VISITED;
    }
    Log::Debug("...precaching %i lights", s_worldData.lights.size());

    // Each light is looked for in the whole tree, and a file may bring any number; those that no frame has room for
    // would only cost time.
    LightMeshCounts meshCounts;
    size_t numInteractions = 0;
    int drawn = 0;
    for (trRefLight_t& light : s_worldData.lights) {
        // Baked lights are sorted out first and do not count. The counter runs on past the limit,
        // so that the warning below can give the full number; lights beyond the limit get no cache
        // here.
        if (!R_IsLightBaked(light) && drawn++ < MAX_REF_LIGHTS) {
            PrecacheLight(light, meshCounts);
            numInteractions += light.cache->interactions.size();
        }
    }
    if (drawn > MAX_REF_LIGHTS) {
        Log::Warn("The world has %d lights to draw, of which a frame holds %d", drawn, MAX_REF_LIGHTS);
    }

    Log::Debug("%i interactions precached", numInteractions);
    if (r_shadows->integer >= SHADOWING_ESM16) {
        LogPyramidCounters();
    }
    Log::Debug("lights precaching time = %5.2f seconds", (ri.Milliseconds() - startTime) * 0.001);
}
