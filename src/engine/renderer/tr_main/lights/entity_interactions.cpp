// The surfaces of the scene's models that a light reaches.
#include "core/error.h"
#include "renderer/tr_common/cvars/buffers.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_main/entities.h"
#include "renderer/tr_main/lights/interactions.h"
#include "renderer/tr_model/iqm.h"
#include "renderer/tr_model/materials.h"
#include "renderer/tr_model/md3.h"
#include "renderer/tr_model/md5.h"
#include "renderer/tr_model/model.h"
#include "renderer/tr_shader/shadow_casters.h"
#include "renderer/tr_world/lights/setup.h"
#include "renderer/tr_world/world.h"

namespace {

// Walks the scene's entities for one light and records an interaction for each model surface that
// the light may light or that may cast its shadow. R_AddEntityInteractions puts the entity in
// tr.currentEntity before anything else, because R_AddLightInteraction stores that pointer in the
// record. InteractionType turns the light's entity range into a set of bits, AddModelInteractions
// takes bits or the whole model away by culling, and ForEachSurface hides how the model formats
// differ.
bool IsPortalView()
{
    return tr.viewParms.portalLevel > 0 || tr.viewParms.isMirror;
}

// Calls visit(surface, material) for the very surfaces that the view draws: a light's pass only passes the depth test
// on the same triangles.
void ForEachSurface(trRefEntity_t& entity, const model_t& model, const auto& visit)
{
    const auto visitAll = [&](const auto& surfaces, const auto& materialOf) {
        for (int i = 0; i < std::ssize(surfaces); ++i) {
            visit(surfaces[i], materialOf(i));
        }
    };
    // Every known type returns from its case, so only an unknown one reaches the Drop below the
    // switch.
    switch (model.type) {
    case MOD_BAD:
        return;
    case MOD_BSP:
        for (const bspSurface_t& surface : model.bsp->surfaces) {
            visit(*surface.data, surface.shader);
        }
        return;
    case MOD_MESH: {
        const mdvModel_t& level = R_ChooseMDVLevel(entity, model);
        // The material comes from level.surfaces even when the VBO surfaces are visited, so both
        // lists must keep the same order.
        const auto materialOf = [&](int i) { return GetMDVSurfaceShader(entity, level.surfaces[i]); };
        return r_vboModels->integer ? visitAll(level.vboSurfaces, materialOf) : visitAll(level.surfaces, materialOf);
    }
    case MOD_MD5:
        if (R_UsesMD5Batches(*model.md5)) {
            return visitAll(model.md5->vboSurfaces, [&](int i) { return GetMD5BatchShader(entity, *model.md5, i); });
        }
        return visitAll(model.md5->surfaces, [&](int i) { return GetMD5SurfaceShader(entity, *model.md5, i); });
    case MOD_IQM:
        return visitAll(model.iqm->surfaces,
                        [&](int i) { return GetIQMSurfaceShader(entity, model.iqm->surfaces[i], i); });
    }
    Sys::Drop("R_AddEntityInteractions: Bad modeltype");
}

void AddModelInteractions(trRefLight_t& light, trRefEntity_t& entity, int type)
{
    const model_t& model = *R_GetModelByHandle(entity.model);
    // A model outside the view needs no light, but its shadow may still fall into the view. If the
    // light casts none, no bit is left and the model is skipped.
    if (entity.cull == CULL_OUT) {
        type &= ~IA_LIGHT;
    }
    if (model.type == MOD_BAD || type == 0) {
        return;
    }
    if (!R_LightReachesBounds(light, entity.worldBounds)) {
        ForEachSurface(entity, model, [](const Surface&, shader_t*) { ++tr.counters.dynamicLightSurfacesCulled; });
        return;
    }

    // One mask, taken from the box of the whole entity, serves all its surfaces.
    const uint8_t cubeSideBits = R_CalcLightCubeSideBits(light, entity.worldBounds);
    // The viewer's own body shows only in portals and mirrors. In the main view it gets no
    // interaction at all, not even for its shadow.
    const bool personal = model.type != MOD_BSP && (entity.renderFlags & RF_THIRD_PERSON) && !IsPortalView();
    ForEachSurface(entity, model, [&](const Surface& surface, shader_t* material) {
        // R_AddLightInteraction tests the material again; the test here keeps ignored surfaces out
        // of the counter.
        if (!personal && R_MaterialMeetsLights(material)) {
            R_AddLightInteraction(light, &surface, material, cubeSideBits, type);
            ++tr.counters.dynamicLightSurfaces;
        }
    });
}

// The entities to which a light is restricted only cast its shadows, and all others only receive them.
int InteractionType(const trRefLight_t& light, int entityNumber)
{
    const int shadow = R_LightCastsShadows(light) ? IA_SHADOW : 0;
    if (!light.HasEntityRange()) {
        return IA_LIGHT | shadow;
    }
    // With a range of 3 to 5 and shadows on, entity 4 gets IA_SHADOW and entity 6 gets IA_LIGHT.
    // With shadows off, entity 4 gets 0 and is skipped.
    return entityNumber >= light.restrictFirstEntity && entityNumber <= light.restrictLastEntity ? shadow : IA_LIGHT;
}

} // namespace

void R_AddEntityInteractions(trRefLight_t& light)
{
    for (int i = 0; i < tr.refdef.numEntities; ++i) {
        trRefEntity_t& entity = tr.refdef.entities[i];
        tr.currentEntity = &entity;
        if ((entity.renderFlags & RF_FIRST_PERSON) && IsPortalView()) {
            continue;
        }
        if (entity.reType == RT_MODEL) {
            AddModelInteractions(light, entity, InteractionType(light, i));
        } else if (entity.reType != RT_SPRITE && entity.reType != RT_PORTALSURFACE) {
            Sys::Drop("R_AddEntityInteractions: Bad reType");
        }
    }
}
