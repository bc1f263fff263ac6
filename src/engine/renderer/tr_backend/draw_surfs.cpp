// Drawing a range of the view's sorted surfaces, in as few batches as their order allows.
#include "renderer/tr_backend/draw_surfs.h"

#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/surface/draw_surf.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_common/view/orientation.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_shader/shader.h"

namespace {

// Returns a single bit, to be tested against the caller's filter. The world is recognised by its
// address, before any flag is looked at.
renderDrawSurfaces_e KindOf(const trRefEntity_t& entity)
{
    if (&entity == &tr.worldEntity) {
        return DRAWSURFACES_WORLD;
    }
    return entity.renderFlags & RF_DEPTHHACK ? DRAWSURFACES_NEAR_ENTITIES : DRAWSURFACES_FAR_ENTITIES;
}

// Surfaces of different entities join only if their shader allows merging. The lightmap and the
// fog must match in any case, because Tess_Begin takes them once for the whole batch.
bool ShareBatch(const drawSurf_t& a, const drawSurf_t& b)
{
    return a.shader == b.shader && a.LightmapNum() == b.LightmapNum() && a.FogNum() == b.FogNum() &&
           (a.entity == b.entity || a.shader->entityMergable);
}

} // namespace

void DepthHack::Set(bool wanted)
{
    if (wanted != on) {
        // The range squeezes depths towards the viewer: a near entity's 0.9 is stored as 0.27, in
        // front of most of what uses the full range.
        glDepthRange(0, wanted ? NEAR_ENTITY_DEPTH_RANGE : 1);
        on = wanted;
    }
}

// The world's orientation is ready in the view, while that of any other entity is worked out anew
// at each call.
void RB_ActivateEntity(trRefEntity_t& entity)
{
    backEnd.activeEntity = &entity;
    if (&entity == &tr.worldEntity) {
        backEnd.entityOrientation = backEnd.view.world;
    } else {
        R_RotateEntityForViewParms(entity, backEnd.view, backEnd.entityOrientation);
    }
    GL_SetModelViewMatrix(backEnd.entityOrientation.modelViewMatrix);
}

void RB_RenderDrawSurfaces(shaderSort_t fromSort, shaderSort_t toSort, renderDrawSurfaces_e filter)
{
    GLimp_LogComment("--- RB_RenderDrawSurfaces ---\n");
    const viewParms_t& view = backEnd.view;
    backEnd.activeLight = nullptr;

    DepthHack depthHack;
    const drawSurf_t* previous = nullptr;
    // Each entry tells where a sort begins, so the range ends where the sort after toSort begins.
    // The table therefore needs an entry beyond the last sort that is asked for.
    for (int i = view.firstDrawSurf[fromSort]; i < view.firstDrawSurf[toSort + 1]; ++i) {
        const drawSurf_t& drawSurf = view.drawSurfs[i];
        const renderDrawSurfaces_e kind = KindOf(*drawSurf.entity);
        if (!(filter & kind)) {
            continue;
        }
        // The comparison is with the last surface drawn; those that the filter skipped do not
        // split a batch.
        if (!previous || !ShareBatch(*previous, drawSurf)) {
            if (previous) {
                // Has to come before the next entity is activated, as the finished batch still
                // needs the matrix and depth range of its own.
                Tess_End();
            }
            Tess_Begin(Tess_StageIteratorGeneric, nullptr, drawSurf.shader, nullptr, false, false,
                       drawSurf.LightmapNum(), drawSurf.FogNum(), drawSurf.bspSurface);
            tess.deformAutosprites = true;
        }
        // Also happens inside a merged batch, so that the surface function below finds the
        // orientation of the entity whose surface it adds.
        if (!previous || previous->entity != drawSurf.entity) {
            RB_ActivateEntity(*drawSurf.entity);
            depthHack.Set(kind == DRAWSURFACES_NEAR_ENTITIES);
        }
        rb_surfaceTable[drawSurf.surface->surfaceType](drawSurf.surface);
        previous = &drawSurf;
    }
    if (previous) {
        Tess_End();
    }
    GL_SetModelViewMatrix(view.world.modelViewMatrix);
    GL_CheckErrors();
}
