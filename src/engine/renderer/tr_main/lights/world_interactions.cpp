// The world's surfaces that a light reaches: from a static light's cache, or by a walk of the tree.
#include "renderer/tr_common/cvars/buffers.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_main/lights/interactions.h"
#include "renderer/tr_main/projection.h"
#include "renderer/tr_main/world_walk.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_shader/shadow_casters.h"
#include "renderer/tr_world/light_cache.h"
#include "renderer/tr_world/lights/setup.h"
#include "renderer/tr_world/vis_marks.h"
#include "renderer/tr_world/world.h"

#include <utility>

namespace {

void AddCachedInteractions(trRefLight_t& light)
{
    const bool useMeshes = r_vboShadows->integer || r_vboLighting->integer;
    if (useMeshes) {
        for (const lightInteractionMesh_t& mesh : light.cache->meshes) {
            R_AddLightInteraction(light, mesh.surface, mesh.material, mesh.cubeSideBits, mesh.type);
        }
    }
    for (const precachedInteraction_t& cached : light.cache->interactions) {
        const bspSurface_t& surface = *cached.surface;
        int type = cached.type & ~(useMeshes ? cached.merged : 0);
        if (surface.viewVisitStamp != tr.viewVisitStamp) {
            type &= ~IA_LIGHT;
        }
        if (type != 0) {
            R_AddLightInteraction(light, surface.data, surface.shader, cached.cubeSideBits, type);
        }
    }
}

bool IsOutOfReach(const bspSurface_t& surface, const trRefLight_t& light)
{
    const BoundedSurface* data = AsBoundedSurface(*surface.data);
    if (!data || (data->surfaceType == SF_GRID && r_nocurves->integer) || !R_LightReachesBounds(light, data->Box())) {
        return true;
    }
    return data->surfaceType == SF_FACE && r_facePlaneCull->integer && light.rlType != RL_DIRECTIONAL &&
           R_FaceLooksAway(static_cast<const srfSurfaceFace_t&>(*data), surface.shader->cullType, light.worldOrigin);
}

// A surface lies in many leaves, which may differ in what they ask for; each bit is given once.
void AddInteractionSurface(bspSurface_t& surface, trRefLight_t& light, int type)
{
    const bool firstVisit = std::exchange(surface.lightVisitStamp, tr.lightVisitStamp) != tr.lightVisitStamp;
    if (firstVisit) {
        surface.interactionBits = 0;
    }
    type &= ~surface.interactionBits;
    surface.interactionBits |= type;
    if (type == 0 || !R_MaterialMeetsLights(surface.shader)) {
        return;
    }

    uint8_t cubeSideBits = CUBESIDE_ALL;
    if (!r_nocull->integer) {
        if (IsOutOfReach(surface, light)) {
            tr.counters.dynamicLightSurfacesCulled += firstVisit;
            return;
        }
        if (r_cullShadowPyramidFaces->integer) {
            cubeSideBits = R_CalcLightCubeSideBits(light, AsBoundedSurface(*surface.data)->Box());
        }
    }
    R_AddLightInteraction(light, surface.data, surface.shader, cubeSideBits, type);
    tr.counters.dynamicLightSurfaces += firstVisit;
}

// A subtree still to be walked, with the view's planes that are undecided for it.
struct Subtree {
    const bspNode_t* node;
    int planeBits;
    int type;
};

// The recursion has a stack of its own, since a map decides how deep its tree is.
void R_RecursiveInteractionNode(const bspNode_t* root, trRefLight_t& light, int planeBits, int type)
{
    static std::vector<Subtree> waiting;
    waiting.assign(1, {root, planeBits, type});

    while (!waiting.empty()) {
        Subtree subtree = waiting.back();
        waiting.pop_back();

        // What the view cannot see needs no light, but may still cast a shadow.
        const bspNode_t& node = *subtree.node;
        if (!R_IsNodeMarked(node) || (!r_nocull->integer && !R_ClipBoxToView(node.bounds, subtree.planeBits))) {
            subtree.type &= ~IA_LIGHT;
        }
        if (subtree.type == 0) {
            continue;
        }

        if (node.IsLeaf()) {
            for (bspSurface_t* surface : tr.world->markSurfaces.subspan(node.firstMarkSurface, node.numMarkSurfaces)) {
                AddInteractionSurface(*surface, light, subtree.type);
            }
            continue;
        }
        const planeSide_t side = BoxOnPlaneSide(light.worldSpaceBounds, *node.plane);
        if (side & SIDE_BACK) {
            waiting.push_back({node.children[1], subtree.planeBits, subtree.type});
        }
        if (side & SIDE_FRONT) {
            waiting.push_back({node.children[0], subtree.planeBits, subtree.type});
        }
    }
}

} // namespace

void R_AddWorldInteractions(trRefLight_t& light)
{
    tr.currentEntity = &tr.worldEntity;
    if (light.fromWorld) {
        AddCachedInteractions(light);
        return;
    }

    // Under a light that is restricted to some entities, the world does not cast shadows but stops theirs.
    int type = IA_LIGHT;
    if (R_LightCastsShadows(light)) {
        type |= light.HasEntityRange() ? IA_SHADOWCLIP : IA_SHADOW;
    }
    ++tr.lightVisitStamp;
    R_RecursiveInteractionNode(&tr.world->nodes.front(), light, ALL_VIEW_PLANE_BITS, type);
}
