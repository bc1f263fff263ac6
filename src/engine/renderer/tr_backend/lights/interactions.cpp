// Adds the lights of the back end's view to its opaque surfaces, light by light.
#include "renderer/tr_backend/lights/interactions.h"

#include "core/scope_guard.h"
#include "renderer/tr_backend/draw_surfs.h"
#include "renderer/tr_backend/lights/shadow_maps.h"
#include "renderer/tr_backend/view.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_shade/light_shadow_maps.h"
#include "renderer/tr_shader/shader.h"

#include <algorithm>

namespace {

// Within the view's own, which is smaller than the viewport in a portal.
void SetLightScissor(const interaction_t& interaction)
{
    // Both rectangles are compared by their corners. With a view from x 100 to 300 and a light
    // from 250 to 450, low is 250 and high is 300, which leaves a width of 50.
    const ScreenRect& view = backEnd.view.scissor;
    const glm::ivec2 corner(interaction.scissorX, interaction.scissorY);
    const glm::ivec2 low = glm::max(corner, glm::ivec2(view.x, view.y));
    const glm::ivec2 high = glm::min(corner + glm::ivec2(interaction.scissorWidth, interaction.scissorHeight),
                                     glm::ivec2(view.x + view.width, view.y + view.height));
    // Rectangles that don't overlap give a negative size, which OpenGL refuses as an error,
    // leaving the previous scissor in force. An empty one draws nothing instead.
    GL_SetScissor(low.x, low.y, std::max(high.x - low.x, 0), std::max(high.y - low.y, 0));
}

// Neighbouring interactions with the same entity and shader share one batch, so the order of the
// list decides how many batches there are. The list must not be empty, since its front and back
// are read.
void DrawLitSurfaces(trRefLight_t& light, LightInteractions interactions)
{
    GLimp_LogComment("----- First Light Interaction: %i -----\n", RB_InteractionIndex(interactions.front()));
    SetLightScissor(interactions.front());

    DepthHack depthHack;
    // The last interaction that was drawn. Skipped ones don't count, so they don't split a batch.
    const interaction_t* previous = nullptr;
    for (const interaction_t& interaction : interactions) {
        // An interaction may be in the list for its shadow alone.
        if (!(interaction.type & IA_LIGHT) || !interaction.shader->interactLight) {
            continue;
        }
        const bool sameEntity = previous && previous->entity == interaction.entity;
        if (sameEntity && previous->shader == interaction.shader) {
            GLimp_LogComment("----- Batching Light Interaction: %i -----\n", RB_InteractionIndex(interaction));
        } else {
            // The gathered surfaces belong to the previous entity, so they must be drawn before
            // the matrices change below.
            Tess_End();
            GLimp_LogComment("----- Beginning Light Interaction: %i -----\n", RB_InteractionIndex(interaction));
            Tess_Begin(Tess_StageIteratorLighting, nullptr, interaction.shader, light.shader, false, false, NO_LIGHTMAP,
                       NO_FOG);
        }
        // A new shader on the same entity starts a batch but keeps the matrices.
        if (!sameEntity) {
            RB_ActivateEntity(*interaction.entity);
            depthHack.Set(interaction.entity->renderFlags & RF_DEPTHHACK);
            // Reads the orientation of the back end's entity, so it must follow RB_ActivateEntity.
            RB_SetupLightAttenuationForEntity(light, *interaction.entity);
        }
        rb_surfaceTable[interaction.surface->surfaceType](interaction.surface);
        previous = &interaction;
    }
    GLimp_LogComment("----- Last Interaction: %i -----\n", RB_InteractionIndex(interactions.back()));
    Tess_End();
}

void DrawLight(trRefLight_t& light, LightInteractions interactions)
{
    GLimp_LogComment("----- Rendering new light -----\n");
    DrawLitSurfaces(light, interactions);
}

void DrawShadowedLight(trRefLight_t& light, LightInteractions interactions)
{
    RB_RenderShadowMaps(light, interactions);

    GLimp_LogComment("--- Rendering lighting ---\n");
    // Drawing the shadow maps left another framebuffer and viewport in place.
    R_BindFBO(tr.mainFBO[backEnd.mainFramebufferIndex]);
    SetViewportAndScissor();
    DrawLitSurfaces(light, interactions);

    if (light.rlType == RL_DIRECTIONAL && r_showShadowMaps->integer && RB_HasShadowMaps(light)) {
        RB_ShowSunShadowMaps(light);
    }
}

// Splits the view's list into runs of one light and hands each to the callback. This relies on a
// light's interactions being adjacent: A, A, B gives the ranges 0 to 2 and 2 to 3, while A, B, A
// would draw A twice.
void DrawEachLight(void (*draw)(trRefLight_t&, LightInteractions))
{
    const int startTime = RB_ShadingClock();
    const LightInteractions all(backEnd.view.interactions, backEnd.view.numInteractions);
    for (auto first = all.begin(); first != all.end();) {
        trRefLight_t& light = *first->light;
        // The first element matches its own light, so a run has at least one interaction and the
        // loop advances.
        const auto end = std::find_if(first, all.end(), [&](const interaction_t& i) { return i.light != &light; });

        // The light's own is that of the last view that the front end processed.
        light.shadowDetail = first->shadowDetail;
        backEnd.activeLight = &light;
        draw(light, {first, end});
        first = end;
    }
    // The last light left its own scissor and the matrix of its last entity.
    SetViewportAndScissor();
    GL_SetModelViewMatrix(backEnd.view.world.modelViewMatrix);
    GL_CheckErrors();
    backEnd.counters.lightingMsec += RB_ShadingClock() - startTime;
}

} // namespace

void RB_RenderInteractions()
{
    GLimp_LogComment("--- RB_RenderInteractions ---\n");
    DrawEachLight(DrawLight);
}

void RB_RenderInteractionsShadowMapped()
{
    if (!tr.shadowMapFBO[0]) {
        RB_RenderInteractions();
        return;
    }
    GLimp_LogComment("--- RB_RenderInteractionsShadowMapped ---\n");

    // Where nothing is drawn, a shadow map holds the greatest distance.
    GL_SetClearColor(1, 1, 1, 1);
    // The white clear colour has to last through all lights, because each map is cleared just
    // before it is filled.
    const Util::ScopeGuard restoreClearColor([] { GL_SetClearColor(0, 0, 0, 1); });
    DrawEachLight(DrawShadowedLight);
}
