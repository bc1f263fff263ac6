// Decides which of the scene's lights get passes of their own in the current view, and keeps their records.
#include "renderer/tr_main/lights/interactions.h"

#include "renderer/gl_shader/programs.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/scene/static_light_mode.h"
#include "renderer/tr_main/lights/footprint.h"
#include "renderer/tr_main/lights/visibility.h"
#include "renderer/tr_main/projection.h"
#include "renderer/tr_model/model.h"
#include "renderer/tr_shader/shader.h"
#include "renderer/tr_shader/shadow_casters.h"
#include "renderer/tr_world/light_cache.h"
#include "renderer/tr_world/lights/setup.h"

#include <algorithm>

namespace {

// Takes the scene's lights one by one for the current view and turns each light that needs its own
// passes into a linked run of records in tr.refdef.interactions. ChooseRoad picks the road from
// the settings; ProcessLight only counts a tiled light, and culls a forward one before
// CollectInteractions gathers its surfaces. Scissor and shadow detail must be set before the
// gathering, because R_AddLightInteraction copies them into every record. A light that turns out
// to light nothing gives its records back by winding tr.refdef.interactionsIssued back.
enum class Road { None, Tiles, Forward };

// World lights go to the tiles if those are on; otherwise they are drawn forward only in that mode
// and only if they are not baked. For dynamic lights r_dynamicLight decides: 0 drops them, a
// negative value sends all forward, and a positive one uses the tiles except for lights with
// inverse shadows.
Road ChooseRoad(const trRefLight_t& light)
{
    if (light.fromWorld) {
        if (R_AreStaticLightsTiled()) {
            return Road::Tiles;
        }
        return r_staticLight->integer == STATIC_LIGHTS_FORWARD && !R_IsLightBaked(light) ? Road::Forward : Road::None;
    }
    if (r_dynamicLight->integer == 0) {
        return Road::None;
    }
    return light.inverseShadows || r_dynamicLight->integer < 0 ? Road::Forward : Road::Tiles;
}

void CountProcessed(const trRefLight_t& light)
{
    ++(light.fromWorld ? tr.counters.staticLights : tr.counters.dynamicLights);
}

// Only a model that the view has processed has bounds.
Bounds EntityRangeBounds(const trRefLight_t& light)
{
    Bounds bounds = Bounds::Empty();
    // With entities switched off, -1 keeps the loop from running. Otherwise the range is cut to
    // the entities that the scene really has.
    const int last = r_drawentities->integer ? std::min(light.restrictLastEntity, tr.refdef.numEntities - 1) : -1;
    for (int i = light.restrictFirstEntity; i <= last; ++i) {
        const trRefEntity_t& entity = tr.refdef.entities[i];
        if (entity.reType == RT_MODEL && R_GetModelByHandle(entity.model)->type != MOD_BAD) {
            bounds.Add(entity.worldBounds);
        }
    }
    return bounds;
}

// A light that casts nothing but the shadows of a few entities needs one shadow map, not six: it becomes a projective
// light that points at them. False when there are none.
bool AimAtEntityRange(trRefLight_t& light)
{
    constexpr glm::vec3 DOWN(0, 0, -1);
    const Bounds casters = EntityRangeBounds(light);
    // Empty bounds have their mins above their maxs, and one axis is enough to tell.
    if (casters.mins.x > casters.maxs.x) {
        return false;
    }
    const glm::vec3 toCasters = casters.Center() - light.origin;
    // A light at the very centre of its casters has no direction to aim in, so it aims straight
    // down.
    const glm::vec3 direction = toCasters == glm::vec3(0) ? DOWN : Normalized(toCasters);

    // The radius of the casters' shadow at the end of the light's reach.
    const float casterRadius = std::max(VectorLength(casters.maxs - casters.Center()), 1.0f);
    // By similar triangles: casters of radius 32 at distance 96 from a light of radius 300 give 32
    // * 300 / 96 = 100. The lower limit on the distance keeps the divisor above zero and the
    // result no larger than the light's radius.
    const float size = casterRadius * light.radius / std::max(VectorLength(toCasters), casterRadius);

    light.rlType = RL_PROJ;
    light.projStart = light.projEnd = glm::vec3(0);
    light.projTarget = direction * light.radius;
    // The full width at the far end is twice the shadow's radius. The direction has unit length
    // and is perpendicular to projRight, so the cross product gives projUp the same length.
    light.projRight = PerpendicularVector(direction) * (2 * size);
    light.projUp = glm::cross(direction, light.projRight);
    return true;
}

cullResult_t CullLightBox(const trRefLight_t& light)
{
    const cullResult_t result = R_CullBox(light.worldSpaceBounds);
    tr.counters.lightBoxCull.Count(result);
    return result;
}

cullResult_t CullStaticLight(const trRefLight_t& light)
{
    // Looks only at the marks on the light's leaves, so a light in hidden parts of the map is
    // counted here and not as a box cull.
    if (!R_IsStaticLightInPVS(light)) {
        ++tr.counters.lightPvsCullOut;
        return CULL_OUT;
    }
    return CullLightBox(light);
}

cullResult_t SetUpAndCullDynamicLight(trRefLight_t& light)
{
    // Aiming must come before R_SetupLightShape, since it replaces the light's type and projection
    // vectors. Without casters such a light has nothing to draw.
    if (light.rlType == RL_OMNI && light.inverseShadows && light.HasEntityRange() && !AimAtEntityRange(light)) {
        return CULL_OUT;
    }
    R_SetupLightShape(light);
    const cullResult_t result = CullLightBox(light);
    if (result == CULL_OUT) {
        return CULL_OUT;
    }
    R_SetupLightFrustum(light);
    // A light may touch the view's frustum and still miss everything visible in it.
    return light.worldSpaceBounds.Intersects(tr.viewParms.visBounds) ? result : CULL_OUT;
}

// A material of the light's own wins, with handle 0 meaning that it has none. The defaults depend
// first on the shape and then on whether the light belongs to the world.
shader_t* AttenuationMaterial(const trRefLight_t& light)
{
    if (light.attenuationShader != 0) {
        return R_GetShaderByHandle(light.attenuationShader);
    }
    if (light.rlType == RL_PROJ) {
        return tr.defaultProjectedLightShader;
    }
    return light.fromWorld ? tr.defaultPointLightShader : tr.defaultDynamicLightShader;
}

// True when `a` is drawn first: by material, then the world, then the entities in the scene's order.
bool InteractionCompare(const interaction_t& a, const interaction_t& b)
{
    const auto key = [](const interaction_t& interaction) {
        const bool isWorld = interaction.entity == &tr.worldEntity;
        // The world's entity is not an element of the scene's array, so it has no index there; -1
        // puts it ahead of entity 0.
        return std::pair(interaction.shaderSortedIndex, isWorld ? -1 : interaction.entity - tr.refdef.entities);
    };
    return key(a) < key(b);
}

// Sorting must come first, because the links follow the order in the array: each record points to
// its neighbour and the last one to null. With r_noInteractionSort the records are still linked,
// in the order they were found.
void SortAndLink(std::span<interaction_t> interactions)
{
    if (!r_noInteractionSort->integer) {
        std::ranges::sort(interactions, InteractionCompare);
    }
    for (interaction_t& interaction : interactions) {
        interaction.next = &interaction == &interactions.back() ? nullptr : &interaction + 1;
    }
}

// False when the light lights nothing; it then leaves no record.
bool CollectInteractions(trRefLight_t& light)
{
    R_SetupLightScissor(light);
    light.shadowDetail = R_ChooseShadowDetail(light);
    light.shader = AttenuationMaterial(light);
    // The light outlives the view, so counts left by an earlier view must go.
    light.numInteractions = light.numShadowOnlyInteractions = light.numLightOnlyInteractions = 0;

    // Both sources append from here on, and each record raises interactionsIssued and
    // numInteractions by one. The light's records are therefore the numInteractions slots that
    // start at this index.
    const int first = tr.refdef.interactionsIssued;
    if (r_drawworld->integer && !(tr.refdef.flags & RDF_NOWORLDMODEL)) {
        R_AddWorldInteractions(light);
    }
    if (r_drawentities->integer) {
        R_AddEntityInteractions(light);
    }

    // Also true when nothing was found, as both counts are then 0. Shadows alone change nothing
    // without a lit surface to fall on.
    if (light.numInteractions == light.numShadowOnlyInteractions) {
        tr.refdef.interactionsIssued = first;
        return false;
    }
    SortAndLink(std::span(tr.refdef.interactions + first, light.numInteractions));
    CountProcessed(light);
    return true;
}

cullResult_t ProcessLight(trRefLight_t& light)
{
    const Road road = ChooseRoad(light);
    // A tiled light is counted before any culling, and then leaves with CULL_OUT below, which here
    // only means that it has no passes of its own.
    if (road == Road::Tiles) {
        ++tr.refdef.numShaderLights;
        CountProcessed(light);
    }

    // The scene's submission has made the forward programs for such lights.
    if (road != Road::Forward || !gl_forwardLightingShader_omniXYZ) {
        return CULL_OUT;
    }
    const cullResult_t result = light.fromWorld ? CullStaticLight(light) : SetUpAndCullDynamicLight(light);
    return result != CULL_OUT && CollectInteractions(light) ? result : CULL_OUT;
}

// Fits a pixel value to the record's 16-bit fields: -5 becomes 0, and 40000 becomes 32767.
int16_t ScissorField(int pixels)
{
    return static_cast<int16_t>(std::clamp<int>(pixels, 0, INT16_MAX));
}

} // namespace

bool R_LightTakesForwardPasses(const trRefLight_t& light)
{
    return ChooseRoad(light) == Road::Forward;
}

bool R_LightReachesBounds(const trRefLight_t& light, const Bounds& bounds)
{
    // The cheap test of the two boxes runs first; r_noLightFrustums makes it the only one.
    return light.worldSpaceBounds.Intersects(bounds) &&
           (r_noLightFrustums->integer || R_CullLightWorldBounds(light, bounds) != CULL_OUT);
}

void R_AddLightInteraction(trRefLight_t& light, const Surface* surface, shader_t* material, uint8_t cubeSideBits,
                           int type)
{
    // A full array drops further interactions silently, so nothing is written past
    // MAX_INTERACTIONS.
    if (!R_MaterialMeetsLights(material) || tr.refdef.interactionsIssued >= MAX_INTERACTIONS) {
        return;
    }
    // The corner is clamped before the size is taken from it. With x1 at -10 and x2 at 100, x
    // becomes 0 and the width 100, so the right edge stays in place.
    const int16_t x = ScissorField(light.scissor.x1);
    const int16_t y = ScissorField(light.scissor.y1);
    tr.refdef.interactions[tr.refdef.interactionsIssued++] = {
        .type = static_cast<interactionType_t>(type),
        .light = &light,
        .entity = tr.currentEntity,
        .surface = surface,
        .shader = material,
        .shaderSortedIndex = material->sortedIndex,
        .cubeSideBits = cubeSideBits,
        .shadowDetail = light.shadowDetail,
        .scissorX = x,
        .scissorY = y,
        .scissorWidth = ScissorField(light.scissor.x2 - x),
        .scissorHeight = ScissorField(light.scissor.y2 - y),
        .next = nullptr,
    };

    ++light.numInteractions;
    // Each comparison adds 0 or 1. A record with both light and shadow bits counts in neither of
    // these two totals.
    light.numShadowOnlyInteractions += !(type & IA_LIGHT);
    light.numLightOnlyInteractions += !(type & (IA_SHADOW | IA_SHADOWCLIP));
    ++(light.fromWorld ? tr.counters.staticLightInteractions : tr.counters.dynamicLightInteractions);
}

void R_AddLightInteractions()
{
    // Counted afresh for each view, by ProcessLight.
    tr.refdef.numShaderLights = 0;
    for (trRefLight_t& light : std::span(tr.refdef.lights, tr.refdef.numLights)) {
        tr.currentLight = &light;
        light.viewCull = ProcessLight(light);
    }
}
