// The reports of r_speeds.
#include "renderer/tr_cmds/speeds.h"

#include "core/log/log.h"
#include "renderer/tr_common/cvars/frame.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/frame/speeds_report.h"
#include "renderer/tr_common/globals/tr.h"

namespace {

// Prints one group of renderer statistics, chosen by r_speeds, and then clears the counters for
// the next round. R_PerformanceCounters is the way in and passes the front end's and the back
// end's counters to Report, which prints short groups itself and leaves longer ones to helpers. It
// has to run while the render thread is idle, because it reads and resets counters that the back
// end writes.
constexpr int INDEXES_PER_TRIANGLE = 3;

// Mixes both sets of counters: the leafs and the lines on lights come from the front end, the rest
// from the back end. Triangles are derived from indexes, so 3000 indexes are shown as 1000 tris.
void ReportGeneral(const FrontEndCounters& front, const BackEndCounters& back)
{
    Log::Notice("%i views %i portals %i batches %i surfs %i leafs %i verts %i tris", back.views, back.portalViews,
                back.batches, back.surfaces, front.leafs, back.vertexes, back.indexes / INDEXES_PER_TRIANGLE);
    Log::Notice("%i lights %i bout %i pvsout %i interactions", front.staticLights + front.dynamicLights,
                front.lightBoxCull.out, front.lightPvsCullOut,
                front.staticLightInteractions + front.dynamicLightInteractions);
    Log::Notice("%i draws %i vbos %i ibos %i verts %i tris", back.drawCalls, back.vbos, back.ibos, back.vboVertexes,
                back.vboIndexes / INDEXES_PER_TRIANGLE);
    Log::Notice("%i multidraws %i primitives %i tris", back.multiDraws, back.multiDrawPrimitives,
                back.multiDrawIndexes / INDEXES_PER_TRIANGLE);
}

// In each group, in, clip and out are separate outcomes of a cull test; the plane tests have no
// clip count. The prefix tells which kind of test the line belongs to.
void ReportCulling(const FrontEndCounters& front)
{
    Log::Notice("(gen) %i pin %i pout %i bin %i bclip %i bout", front.planeCullIn, front.planeCullOut, front.boxCull.in,
                front.boxCull.clip, front.boxCull.out);
    Log::Notice("(mdv) %i sin %i sclip %i sout %i bin %i bclip %i bout", front.mdvSphereCull.in,
                front.mdvSphereCull.clip, front.mdvSphereCull.out, front.mdvBoxCull.in, front.mdvBoxCull.clip,
                front.mdvBoxCull.out);
    Log::Notice("(md5) %i bin %i bclip %i bout", front.md5BoxCull.in, front.md5BoxCull.clip, front.md5BoxCull.out);
}

void ReportLights(const FrontEndCounters& front)
{
    Log::Notice("dlight srf:%i culled:%i", front.dynamicLightSurfaces, front.dynamicLightSurfacesCulled);
    Log::Notice("dlights:%i interactions:%i", front.dynamicLights, front.dynamicLightInteractions);
    Log::Notice("slights:%i interactions:%i", front.staticLights, front.staticLightInteractions);
}

// Each case ends the function by returning a void call, so no case can fall through into the next.
void Report(int report, const FrontEndCounters& front, const BackEndCounters& back)
{
    switch (report) {
    case SPEEDS_GENERAL:
        return ReportGeneral(front, back);
    case SPEEDS_CULLING:
        return ReportCulling(front);
    case SPEEDS_VIEWCLUSTER:
        // The slot may hold no cluster, in which case NO_CLUSTER is printed.
        return Log::Notice("viewcluster: %i", tr.visCacheClusters[tr.visCacheSlot].value_or(NO_CLUSTER));
    case SPEEDS_LIGHTS:
        return ReportLights(front);
    case SPEEDS_SHADOWCUBE_CULLING:
        return Log::Notice("omni pyramid tests:%i bin:%i bclip:%i bout:%i", front.pyramidTests, front.pyramidCull.in,
                           front.pyramidCull.clip, front.pyramidCull.out);
    case SPEEDS_FOG:
        return Log::Notice("fog srf:%i batches:%i", back.fogSurfaces, back.fogBatches);
    case SPEEDS_FLARES:
        return Log::Notice("flare adds:%i tests:%i renders:%i", back.flareAdds, back.flareTests, back.flareRenders);
    case SPEEDS_SHADING_TIMES:
        return Log::Notice("forward shading times: ambient:%i lighting:%i", back.ambientMsec, back.lightingMsec);
    case SPEEDS_NEAR_FAR:
        // These are not counters but the planes of the view that the front end holds at the moment
        // of the report.
        return Log::Notice("zNear: %.0f zFar: %.0f", tr.viewParms.zNear, tr.viewParms.zFar);
    case SPEEDS_DECALS:
        return Log::Notice("decal projectors: %d test surfs: %d clip surfs: %d decal surfs: %d created: %d",
                           front.decalProjectors, front.decalTestSurfaces, front.decalClipSurfaces, front.decalSurfaces,
                           front.decalSurfacesCreated);
    // A value without a case of its own prints nothing.
    default:
        return;
    }
}

} // namespace

// R_IssueRenderCommands calls this after waiting for the last list and before starting the new
// one. The back end's figures therefore belong to work already finished, while the front end's
// belong to the frame just queued. Lists issued in mid-frame skip the report, so their counts add
// up until the frame ends.
void R_PerformanceCounters()
{
    Report(r_speeds->integer, tr.counters, backEnd.counters);
    // The reset happens whatever r_speeds says; otherwise the first report after switching it on
    // would include all the frames before. The back end's time is lost here as well, which is why
    // the queue saves it beforehand when there is a render thread.
    tr.counters = {};
    backEnd.counters = {};
}
