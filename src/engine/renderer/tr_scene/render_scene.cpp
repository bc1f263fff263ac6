// Turns the collected scene into its commands: the clear, the light set-up, the views and post-processing.
#include "core/error.h"
#include "renderer/tr_backend/lights/tiles.h"
#include "renderer/tr_backend/post_process.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_common/scene/scene_poly.h"
#include "renderer/tr_main/lights/interactions.h"
#include "renderer/tr_main/view.h"
#include "renderer/tr_scene/scene.h"
#include "renderer/tr_shade/program_startup.h"
#include "renderer/tr_world/world.h"

#include <algorithm>

namespace {

// Renders one scene from what has been collected since the last one. The camera is taken over
// first, then the world's lights join the scene's own, and only then are the frame's arrays cut
// into this scene's share in tr.refdef. From that a main view is made and its commands are queued.
// The r_first... counters mark where a scene begins in arrays that the scenes of a frame share, so
// they move on at the end.
constexpr double SECONDS_PER_MILLISECOND = 0.001;

// Far beyond any window, yet small enough for sums of a module's coordinates not to overflow.
constexpr int FARTHEST_PIXEL = 1 << 20;

// Used for pixel targets in place of the scene's own grading weights.
constexpr glm::vec4 FIRST_GRADING_SLOT_ONLY(1, 0, 0, 0);

bool HasWorld(const refdef_t& refdef)
{
    return !(refdef.flags & RDF_NOWORLDMODEL);
}

void TakeOverCamera(const refdef_t& refdef)
{
    trRefdef_t& scene = tr.refdef;
    // Saved first, as the assignment below overwrites it.
    const AreaMask previousMask = scene.areaMask;
    // Only the refdef_t part is replaced; what trRefdef_t adds to it keeps its value.
    static_cast<refdef_t&>(scene) = refdef;
    scene.floatTime = static_cast<float>(refdef.time * SECONDS_PER_MILLISECOND);

    // A scene that marks no leaves does not disturb those that do.
    if (!HasWorld(refdef) || ((refdef.flags & RDF_FIXED_LEAVES) && tr.world->numFixedLeaves > 0)) {
        scene.areaMask = previousMask;
    }
    // A change that is already flagged stays flagged, even if this scene's mask is the same.
    scene.areaMaskModified |= scene.areaMask != previousMask;
}

void AddWorldLights()
{
    for (const trRefLight_t& light : tr.world->lights) {
        // Lights without a cache are left out, and so are those that no longer fit in the frame's
        // array.
        if (light.cache && r_numLights < MAX_REF_LIGHTS) {
            R_CurrentFrameData().lights[r_numLights++] = light;
        }
    }
}

void TakeOverContents()
{
    BackEndFrameData& frame = R_CurrentFrameData();
    trRefdef_t& scene = tr.refdef;

    scene.drawSurfs = frame.drawSurfs;
    // Surfaces and interactions keep the start of the array and begin counting at the scene's
    // first, while the lists below move the pointer instead.
    scene.numDrawSurfs = r_firstSceneDrawSurf;
    scene.interactions = frame.interactions;
    scene.interactionsIssued = r_firstSceneInteraction;

    scene.entities = frame.entities + r_firstSceneEntity;
    // If the scene's first entity is 10 and 25 are collected so far, it has the 15 from number 10
    // onwards.
    scene.numEntities = r_numEntities - r_firstSceneEntity;
    scene.lights = frame.lights + r_firstSceneLight;
    scene.numLights = r_numLights - r_firstSceneLight;
    scene.numShaderLights = 0;
    scene.polys = frame.polys + r_firstScenePoly;
    scene.numPolys = r_numPolys - r_firstScenePoly;
    scene.visTests = frame.visTests.data() + r_firstSceneVisTest;
    scene.numVisTests = r_numVisTests - r_firstSceneVisTest;

    scene.decalProjectors = frame.decalProjectors;
    // Projectors are not divided among scenes: the pointer and the count cover them from the start
    // of the array.
    scene.numDecalProjectors = r_numDecalProjectors;
    scene.decals = frame.decals;
    scene.numDecals = 0;
}

// Made here, between scenes, as the front end is to make no GL calls while it works out a view.
void PrepareForwardLighting(const trRefdef_t& scene)
{
    // Reads the lights through tr.refdef, so it has to follow TakeOverContents. A single light
    // that takes forward passes is enough.
    if (std::ranges::any_of(std::span(scene.lights, scene.numLights), R_LightTakesForwardPasses)) {
        GLSL_LoadForwardLightingShaders();
    }
}

ScreenRect Viewport(const trRefdef_t& scene)
{
    const glm::ivec4 rect =
        glm::clamp(glm::ivec4(scene.x, scene.y, scene.width, scene.height), -FARTHEST_PIXEL, FARTHEST_PIXEL);
    const int width = rect[2];
    const int height = rect[3];
    if (scene.pixelTarget) {
        // A pixel target ignores the scene's x and y and starts at the middle of the window.
        return {glConfig.windowWidth / 2, glConfig.windowHeight / 2, width, height};
    }
    // The scene counts y from the top, the viewport from the bottom: in a window 1080 high, y =
    // 100 and height 200 give 1080 - 300 = 780.
    return {rect.x, glConfig.windowHeight - (rect.y + height), width, height};
}

viewParms_t MainView(const trRefdef_t& scene)
{
    viewParms_t view{};
    view.viewport = view.scissor = Viewport(scene);
    // The corners derive from the viewport, so it must be set before them.
    view.viewportCorners = view.viewport.Corners();
    view.fovX = scene.fovX;
    view.fovY = scene.fovY;
    view.orientation.origin = view.pvsOrigin = scene.viewOrigin;
    view.orientation.axis = scene.viewAxis;
    view.gradingWeights = scene.pixelTarget ? FIRST_GRADING_SLOT_ONLY : scene.gradingWeights;
    return view;
}

void QueueScene(const viewParms_t& mainView)
{
    tr.viewParms = mainView;
    R_QueueViewCommand<ClearBufferCommand>();
    // When no command can be allocated, the light set-up is left out and the rest of the scene is
    // still queued.
    if (auto* command = AllocateRenderCommand<SetupLightsCommand>()) {
        command->scene = tr.refdef;
    }
    R_RenderView(mainView);
    R_QueueViewCommand<RenderPostProcessCommand>();
}

} // namespace

void RE_RenderScene(const refdef_t* refdef)
{
    if (!tr.registered) {
        return;
    }
    GLimp_LogComment("====== RE_RenderScene =====\n");
    if (r_norefresh->integer) {
        return;
    }
    const int startTime = ri.Milliseconds();
    // The code below reads tr.world unchecked for such scenes, so this has to come before it.
    if (HasWorld(*refdef) && !tr.world) {
        Sys::Drop("R_RenderScene: NULL worldmodel");
    }

    TakeOverCamera(*refdef);
    if (HasWorld(*refdef)) {
        AddWorldLights();
    }
    TakeOverContents();
    PrepareForwardLighting(tr.refdef);

    ++tr.frameSceneNum;
    ++tr.sceneCount;
    tr.viewCount = -1;
    // An empty viewport queues nothing, yet the counters below still move on and the scene is
    // cleared.
    if (const viewParms_t view = MainView(tr.refdef); !view.viewport.IsEmpty()) {
        QueueScene(view);
    }

    // The next scene appends its surfaces and interactions after those of this one.
    r_firstSceneDrawSurf = tr.refdef.numDrawSurfs;
    r_firstSceneInteraction = tr.refdef.interactionsIssued;
    RE_ClearScene();
    tr.frontEndMsec += ri.Milliseconds() - startTime;
}
