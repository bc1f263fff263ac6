// The renderer's global state: the registries, and where the front end is in the frame, the scene and the view.
//
// Each registry is declared by its owner and joins as a base. R_Init starts them all afresh. The back end may read the
// registries; the rest belongs to the main thread.
#pragma once

#include "renderer/tr_common/scene/scene_entity.h"
#include "renderer/tr_common/scene/scene_refdef.h"
#include "renderer/tr_common/shares/animation_globals.h"
#include "renderer/tr_common/shares/buffer_globals.h"
#include "renderer/tr_common/shares/framebuffer_globals.h"
#include "renderer/tr_common/shares/image_globals.h"
#include "renderer/tr_common/shares/material_globals.h"
#include "renderer/tr_common/shares/model_globals.h"
#include "renderer/tr_common/shares/skin_globals.h"
#include "renderer/tr_common/shares/wave_tables.h"
#include "renderer/tr_common/shares/world_globals.h"
#include "renderer/tr_common/view/view_parms.h"
#include "renderer/tr_common/view/vis_slots.h"

#include <optional>

struct world_t;

// What r_speeds prints about the front end; cleared with every frame.
struct FrontEndCounters {
    struct CullCounts {
        int in, clip, out;

        void Count(cullResult_t result) { ++(result == CULL_IN ? in : result == CULL_CLIP ? clip : out); }
    };

    int planeCullIn, planeCullOut;
    CullCounts boxCull;
    CullCounts mdvSphereCull, mdvBoxCull;
    CullCounts md5BoxCull;
    CullCounts lightBoxCull;
    int lightPvsCullOut;
    int pyramidTests;
    CullCounts pyramidCull;

    int leafs;
    int staticLights, staticLightInteractions;
    int dynamicLights, dynamicLightInteractions;
    int dynamicLightSurfaces, dynamicLightSurfacesCulled;
    int decalProjectors, decalTestSurfaces, decalClipSurfaces, decalSurfaces, decalSurfacesCreated;
};

struct trGlobals_t : trImages_t,
                     trFramebuffers_t,
                     trBuffers_t,
                     MaterialGlobals,
                     SkinGlobals,
                     ModelGlobals,
                     AnimationGlobals,
                     WorldGlobals,
                     WaveTables {
    bool registered; // between RE_BeginRegistration and RE_Shutdown

    int frameCount;
    int sceneCount;
    int frameSceneNum;    // scenes so far in this frame
    int viewCount;        // the view's number within its scene; -1 before the first
    int viewVisitStamp;   // grows with every view and mark query
    int lightVisitStamp;  // grows with every dynamic light's walk of the world
    int frameRecordIndex; // the entry of backEndData being filled

    int visCacheSlot; // the slot of the current view
    std::array<int, MAX_VISCOUNTS> visCacheStamps;
    std::array<std::optional<int>, MAX_VISCOUNTS> visCacheClusters; // the cluster whose marks each slot holds

    world_t* world; // null until one is loaded
    trRefEntity_t worldEntity;

    trRefdef_t refdef;
    viewParms_t viewParms;
    orientationr_t orientation; // of the current entity or light
    trRefEntity_t* currentEntity;
    trRefLight_t* currentLight;

    glm::vec4 clipRegion; // left, top, right, bottom; in force while it has an area

    FrontEndCounters counters;
    int frontEndMsec;
};

extern trGlobals_t tr;
