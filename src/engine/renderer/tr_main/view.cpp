// Turning one view of the current scene into draw surfaces and commands.
#include "renderer/tr_main/view.h"

#include "core/log/log.h"
#include "renderer/tr_backend/view.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/scene/scene_poly.h"
#include "renderer/tr_common/surface/draw_surf.h"
#include "renderer/tr_common/surface/interaction.h"
#include "renderer/tr_common/view/orientation.h"
#include "renderer/tr_main/debug_stream.h"
#include "renderer/tr_main/decal_culling.h"
#include "renderer/tr_main/entities.h"
#include "renderer/tr_main/lights/interactions.h"
#include "renderer/tr_main/lights/visibility.h"
#include "renderer/tr_main/portals.h"
#include "renderer/tr_main/projection.h"
#include "renderer/tr_main/world_walk.h"
#include "renderer/tr_shader/registry.h"

namespace {

void AddPolygonSurfaces()
{
    tr.currentEntity = &tr.worldEntity;
    for (const srfPoly_t& poly : std::span(tr.refdef.polys, tr.refdef.numPolys)) {
        R_AddDrawSurf(&poly, R_GetShaderByHandle(poly.material), NO_LIGHTMAP, poly.fogNum);
    }
}

// The far plane is known only once the world and the lights have been culled, so the projection is made twice.
void CollectSurfacesAndInteractions()
{
    // R_SetupFrustum turns a portal's planes with the view matrix, so the orientation comes first.
    R_SetupWorldOrientation();
    R_SetupProjection(true);
    R_SetupFrustum();

    R_CullDecalProjectors();
    if (r_drawworld->integer && !(tr.refdef.flags & RDF_NOWORLDMODEL)) {
        R_AddWorldSurfaces();
    }
    if (r_drawpolies->integer) {
        AddPolygonSurfaces();
    }
    // Has to precede the second projection, which measures the far distance from these bounds;
    // otherwise the far plane could cut off what the lights added.
    R_AddLightBoundsToVisBounds();

    R_SetupProjection(false);
    R_SetupUnprojection();
    tr.orientation = tr.viewParms.world;
    // The split distances are computed from zFar, which is final only now.
    R_SetupSplitFrustums();

    if (r_drawentities->integer) {
        R_AddEntitySurfaces();
    }
    R_AddLightInteractions();
}

void QueueDrawView(bool depthPass)
{
    if (auto* command = R_QueueViewCommand<DrawViewCommand>()) {
        command->depthPass = depthPass;
    }
}

void QueuePasses()
{
    // Portal surfaces are found through firstDrawSurf, as one range of the sorted list, so sorting
    // must come before R_RenderPortalView.
    R_SortDrawSurfs();
    if (tr.viewParms.numDrawSurfs > 0) {
        QueueDrawView(true);
        // The call stands on the left so that portals are rendered whatever r_portalOnly says. A
        // nested view queues all its commands between this view's depth pass and its main pass.
        if (R_RenderPortalView() && r_portalOnly->integer) {
            return;
        }
    }
    QueueDrawView(false);
}

} // namespace

void R_FillViewCommand(ViewCommand& command)
{
    command.scene = tr.refdef;
    command.view = tr.viewParms;

    // Only the rotation applies, because the blur is a direction. Eye space looks along -z, so the
    // flipped sign makes forward positive: (0, 0, -2) becomes (0, 0, 2).
    const glm::vec3 blur = glm::mat3(tr.viewParms.world.viewMatrix) * tr.refdef.blurVector;
    command.scene.blurVector = {blur.x, blur.y, -blur.z};
}

void R_RenderView(const viewParms_t& parms)
{
    if (parms.viewport.IsEmpty()) {
        return;
    }
    ++tr.viewCount;
    ++tr.viewVisitStamp;
    // Returning here leaves tr.viewParms as it was, though the skipped view has been counted.
    if (tr.viewCount >= MAX_VIEWS) {
        Log::Notice("MAX_VIEWS (%i) hit. Don't add more mirrors or portals. Skipping view ...", MAX_VIEWS);
        return;
    }

    viewParms_t& view = tr.viewParms;
    view = parms;
    view.frameSceneNum = tr.frameSceneNum;
    view.frameCount = tr.frameCount;
    view.viewCount = tr.viewCount;

    // All views of a scene append to the same arrays. If 300 surfaces are there already and this
    // view adds 120, it owns the 120 from index 300 on.
    const int firstDrawSurf = tr.refdef.numDrawSurfs;
    const int firstInteraction = tr.refdef.interactionsIssued;
    CollectSurfacesAndInteractions();
    view.drawSurfs = tr.refdef.drawSurfs + firstDrawSurf;
    view.numDrawSurfs = tr.refdef.numDrawSurfs - firstDrawSurf;
    view.interactions = tr.refdef.interactions + firstInteraction;
    view.numInteractions = tr.refdef.interactionsIssued - firstInteraction;

    // The ranges must be set by now, as sorting and the portal search read them and nested views
    // append behind them. Such a view overwrites tr.viewParms, and RenderNestedView puts this one
    // back.
    QueuePasses();
    if (r_debugSurface->integer) {
        R_DrawDebugStream();
    }
}
