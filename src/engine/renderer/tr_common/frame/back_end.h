// The back end's state. It belongs to whichever thread holds the OpenGL context.
#pragma once

#include "renderer/tr_common/scene/scene_entity.h"
#include "renderer/tr_common/scene/scene_refdef.h"
#include "renderer/tr_common/scene/vis_test_records.h"
#include "renderer/tr_common/view/view_parms.h"

// What r_speeds prints about the back end; cleared with every frame.
struct BackEndCounters {
    int views, portalViews;
    int batches, surfaces, vertexes, indexes;
    int drawCalls;
    int vbos, ibos; // binds
    int vboVertexes, vboIndexes;
    int fogSurfaces, fogBatches;
    int flareAdds, flareTests, flareRenders;
    int ambientMsec, lightingMsec; // measured only for SPEEDS_SHADING_TIMES
    int multiDraws, multiDrawPrimitives, multiDrawIndexes;
    int backEndMsec; // of the last list
};

struct BackEndContext {
    int frameRecordIndex; // the entry of backEndData being drawn
    int frameCount;       // tr.frameCount when the list was issued

    trRefdef_t scene;
    viewParms_t view;
    orientationr_t entityOrientation; // of activeEntity
    BackEndCounters counters;
    std::array<VisTestQueries, MAX_VISTESTS> visTestQueries;
    bool hyperspaceView;
    int numTiledLights; // the records of the light buffer that the view's tiles list; 0 when it has no tiles

    trRefEntity_t* activeEntity; // of the batch being built
    trRefLight_t* activeLight;   // of the interaction being drawn

    bool in2DMode; // the 2D projection is loaded
    glm::u8vec4 pictureColor;
    trRefEntity_t screenEntity; // stands for all 2D drawing

    int mainFramebufferIndex;   // which of the two holds the view's colour
    unsigned vertexArrayObject; // the only one; a core profile needs it
};

inline BackEndContext backEnd;
