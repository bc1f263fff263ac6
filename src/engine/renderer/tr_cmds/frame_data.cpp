// Allocating and alternating the frame records.
#include "renderer/tr_common/frame/frame_data.h"

#include "renderer/tr_common/cvars/frame.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/scene/decal_records.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_common/scene/scene_poly.h"
#include "renderer/tr_common/surface/draw_surf.h"
#include "renderer/tr_common/surface/interaction.h"

namespace {

// Sets up one or two frame records and switches between them, so that the main thread can fill one
// while the render thread reads the other. R_InitFrameData must come before any use of
// R_CurrentFrameData, which follows the record index without a check. R_FlipFrameData then starts
// each frame by emptying the command list and the scene counters of the record it moves to.
BackEndFrameData* AllocateRecord()
{
    auto* record = R_HunkRecord<BackEndFrameData>();
    record->drawSurfs = R_HunkArray<drawSurf_t>(MAX_DRAWSURFS).data();
    record->interactions = R_HunkArray<interaction_t>(MAX_INTERACTIONS).data();
    record->lights = R_HunkArray<trRefLight_t>(MAX_REF_LIGHTS).data();
    record->entities = R_HunkArray<trRefEntity_t>(MAX_REF_ENTITIES).data();
    record->decalProjectors = R_HunkArray<decalProjector_t>(MAX_DECAL_PROJECTORS).data();
    record->decals = R_HunkArray<srfDecal_t>(MAX_DECALS).data();

    // The limits are stored with the arrays they describe, so a later change of the settings
    // cannot make the bounds checks disagree with the memory allocated.
    record->maxPolys = r_maxPolys->integer;
    record->maxPolyVerts = r_maxPolyVerts->integer;
    record->polys = R_HunkArray<srfPoly_t>(record->maxPolys).data();
    record->polyVerts = R_HunkArray<polyVert_t>(record->maxPolyVerts).data();
    record->polyIndexes = R_HunkArray<int>(record->maxPolyVerts).data();
    return record;
}

void ResetSceneCounters()
{
    // Totals and scene starts go back to 0 together, since a start left over from the old frame
    // would point past the new contents.
    r_numEntities = r_numLights = r_numPolys = r_numPolyVerts = r_numPolyIndexes = 0;
    r_numDecalProjectors = r_numVisTests = 0;
    r_firstSceneEntity = r_firstSceneLight = r_firstScenePoly = r_firstSceneVisTest = 0;
    r_firstSceneDrawSurf = r_firstSceneInteraction = 0;
}

} // namespace

BackEndFrameData& R_CurrentFrameData()
{
    return *backEndData[tr.frameRecordIndex];
}

void R_InitFrameData()
{
    // The render thread outlives a level change that applies r_smp 0.
    const bool doubleBuffered = r_smp->integer || glConfig.renderThreadOn;
    backEndData = {AllocateRecord(), doubleBuffered ? AllocateRecord() : nullptr};
    R_FlipFrameData();
}

void R_ShutdownFrameData()
{
    // Only the pointers are dropped. R_GetCommandStorage sees the null first record and refuses
    // further commands.
    backEndData = {};
}

void R_FlipFrameData()
{
    // With two records the index alternates 0, 1, 0; with one it stays 0. R_IssueRenderCommands
    // has waited for the previous list by then, so the render thread no longer reads the record
    // that is about to be reused.
    tr.frameRecordIndex = backEndData[1] ? tr.frameRecordIndex ^ 1 : 0;
    R_CurrentFrameData().commands.used = 0;
    ResetSceneCounters();
}
