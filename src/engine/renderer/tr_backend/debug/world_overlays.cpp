// The debug overlays of the world: its probes, its light grid, its tree and its decals.
#include "renderer/gl_shader/programs.h"
#include "renderer/tr_backend/debug/overlays.h"
#include "renderer/tr_backend/view.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/matrix.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_shade/screen_space.h"
#include "renderer/tr_shade/stage_steps.h"
#include "renderer/tr_vbo/stamps.h"
#include "renderer/tr_world/lights/light_grid.h"
#include "renderer/tr_world/lights/volume.h"
#include "renderer/tr_world/probes.h"
#include "renderer/tr_world/vis_marks.h"
#include "renderer/tr_world/world.h"

namespace {

constexpr float SHOWN_DISTANCE = 1024;
constexpr float PROBE_HALF_SIZE = 8;
constexpr float PROJECTOR_MARKER_HALF_SIZE = 1;
constexpr float GRID_POINTER_LENGTH = 8;

// Values of r_showBspNodes; any other shows both kinds.
constexpr int LEAVES_ONLY = 2;
constexpr int DECISION_NODES_ONLY = 3;

// Where the world is shown from above.
constexpr ScreenRect INSET{20, 90, 300, 300};

bool IsNearViewer(const glm::vec3& point)
{
    // Comparing squares spares a square root for each point of the light grid.
    return VectorLengthSquared(point - backEnd.view.orientation.origin) <= SHOWN_DISTANCE * SHOWN_DISTANCE;
}

void DrawProbeCubes(GLShader_reflection& program)
{
    // The cubes are plain static geometry, so skinning and animation are switched off before the
    // bind, which goes by these settings.
    program.SetVertexSkinning(false);
    program.SetVertexAnimation(false);
    program.BindProgram(0);
    GL_State(0);
    GL_Cull(CULL_FRONT_SIDED);
    RB_SetWorldOrientation();
    program.SetUniform_ViewOrigin(backEnd.view.orientation.origin);
    SetTransformUniforms(program);
    GL_BindToUnit(TextureUnit::Reflection::NORMAL_MAP, tr.flatImage);

    for (const cubemapProbe_t& probe : R_CubeProbes()) {
        if (probe.cubemap) {
            // Each probe shows its own cubemap, and a texture binding holds for a whole draw, so
            // the probes cannot share a batch.
            Tess_BeginOverlay();
            GL_BindToUnit(TextureUnit::Reflection::COLOR_MAP, probe.cubemap);
            Tess_AddCubeWithNormals(probe.origin, glm::vec3(-PROBE_HALF_SIZE), glm::vec3(PROBE_HALF_SIZE),
                                    Color::White);
            Tess_End();
        }
    }
}

void MarkNearestProbes()
{
    // The generic program is bound anew here, which matters after DrawProbeCubes has bound the
    // reflection program.
    RB_BeginOverlay(GLS_DEPTH_WRITE);
    const auto [nearest, second] = R_FindTwoNearestCubeMaps(backEnd.view.orientation.origin);
    Tess_BeginOverlay();
    if (nearest) {
        // Green tells that a second probe was found as well, yellow that this one stands alone.
        Tess_AddMarker(nearest->origin, PROBE_HALF_SIZE, second ? Color::Green : Color::Yellow);
    }
    // The search finds a second probe only beside a nearest one, so there is no colour for a second alone.
    if (second) {
        Tess_AddMarker(second->origin, PROBE_HALF_SIZE, Color::Red);
    }
    Tess_End();
}

// It points the way the light shines.
void AddGridPoint(const glm::vec3& position)
{
    glm::vec3 ambient(0), directed(0), towardsLight(0);
    // The distance is tested first, so that the grid is sampled only for points near enough to be
    // shown.
    if (IsNearViewer(position) && R_LightForPoint(position, ambient, directed, towardsLight)) {
        // The vector leads to the light, hence the minus: with (0, 0, 1) at a height of 100, the
        // tip lies at 92.
        Tess_AddPointer(position, position - GRID_POINTER_LENGTH * towardsLight, {directed.r, directed.g, directed.b});
    }
}

bool IsNodeShown(const bspNode_t& node)
{
    if (node.IsLeaf()) {
        // Leaves without surfaces are left out even when leaves are asked for.
        return r_showBspNodes->integer != DECISION_NODES_ONLY && node.numMarkSurfaces > 0;
    }
    return r_showBspNodes->integer != LEAVES_ONLY;
}

Color::Color NodeColor(const bspNode_t& node)
{
    if (R_IsNodeMarked(node)) {
        return node.IsLeaf() ? Color::Green : Color::Yellow;
    }
    return node.IsLeaf() ? Color::Red : Color::Blue;
}

void AddVisitedNodes()
{
    // The nodes come from the record of the frame that the back end is drawing, picked by its
    // index.
    const BackEndFrameData& frame = *backEndData[backEnd.frameRecordIndex];
    for (const bspNode_t* node : std::span(frame.visitedNodes, frame.numVisitedNodes)) {
        if (IsNodeShown(*node)) {
            Tess_AddBox(node->bounds, NodeColor(*node));
        }
    }
}

void AddViewFrustum()
{
    // The culling frustum has no far plane of its own.
    const viewParms_t& view = backEnd.view;
    // The plane faces the viewer, like the others facing inwards. Looking along X from the origin
    // with zFar 1000, the normal is (-1, 0, 0) and the distance -1000: a point at x = 400 gives
    // -400 and is inside, one at 1200 is not.
    const glm::vec3 backwards = -view.orientation.axis[0];
    // A copy, so that the far plane set here does not reach the view's own frustum.
    frustum_t frustum = view.frustums[0];
    frustum[FRUSTUM_FAR] = GeneralPlane(backwards, glm::dot(backwards, view.orientation.origin) - view.zFar);
    R_TessFrustum(R_FrustumCorners(frustum), Color::Cyan, Color::Blue, Color::Green);
}

// Looks down on the whole world, with X upwards.
ScopedMatrices PushOverheadView()
{
    constexpr float LEAST_EXTENT = 1;
    const glm::mat4 modelView = MatrixLookAtRH(backEnd.view.orientation.origin, {0, 0, -1}, {1, 0, 0});
    const Bounds bounds = MatrixTransformBounds(modelView, tr.world->models[0].bounds);
    const glm::vec3& low = bounds.mins;
    // A world that is flat along some axis still gets an extent of 1, which keeps the divisions
    // below from dividing by zero.
    const glm::vec3 high = glm::max(bounds.maxs, low + LEAST_EXTENT);

    glm::mat4 projection = MatrixOrthogonalProjection(low.x, high.x, low.y, high.y, 0, 1);
    // These two terms map the world's height range to depths from 0 at the top to 1 at the bottom,
    // wherever the viewer is. With low.z = -300 and high.z = 100, a z of 100 gives 0 and -300
    // gives (300 + 100) / 400 = 1.
    projection[2][2] = -1 / (high.z - low.z);
    projection[3][2] = high.z / (high.z - low.z);
    return {projection, modelView};
}

void DrawInsetBackground()
{
    RB_BeginOverlay(GLS_DEPTH_TEST_OFF);
    RB_SetOverlayColor(Color::Black);
    // The inset is given in window pixels, so this has to be drawn before DrawInset narrows the
    // viewport to it.
    const ScopedMatrices pixels = RB_PushPixelProjection();
    RB_UpdateOverlayMatrices();
    Tess_InstantQuad(INSET.Corners());
}

void DrawInset()
{
    RB_BeginOverlay(OVERLAY_WIREFRAME);
    // The viewport squeezes the overhead view into the inset, and the scissor cuts off whatever
    // reaches past its edges, such as a long frustum.
    GL_SetViewport(INSET.x, INSET.y, INSET.width, INSET.height);
    GL_SetScissor(INSET.x, INSET.y, INSET.width, INSET.height);
    const ScopedMatrices overhead = PushOverheadView();
    RB_UpdateOverlayMatrices();
    Tess_BeginOverlay();
    AddViewFrustum();
    AddVisitedNodes();
    Tess_End();
}

} // namespace

void RB_ShowCubeProbes()
{
    // Without the reflection program the cubes are left out, but the nearest probes are still
    // marked.
    if (gl_reflectionShader) {
        DrawProbeCubes(*gl_reflectionShader);
    }
    MarkNearestProbes();
}

void RB_ShowLightGrid()
{
    GLimp_LogComment("--- r_showLightGrid > 0: Rendering light grid\n");
    RB_BeginOverlay(GLS_DEPTH_WRITE);
    const world_t& world = *tr.world;
    Tess_BeginOverlay();
    for (int z = 0; z < world.lightGridBounds.z; ++z) {
        for (int y = 0; y < world.lightGridBounds.y; ++y) {
            for (int x = 0; x < world.lightGridBounds.x; ++x) {
                // Grid indices are scaled for each axis: cell (2, 0, 1) with a size of (64, 64,
                // 128) lies (128, 0, 128) from the grid's origin.
                AddGridPoint(world.lightGridOrigin + glm::vec3(x, y, z) * world.lightGridSize);
            }
        }
    }
    Tess_End();
}

void RB_ShowBspNodes()
{
    RB_BeginOverlay(OVERLAY_WIREFRAME);
    Tess_BeginOverlay();
    // The nodes are drawn twice: here in the view itself, then from above in the inset.
    AddVisitedNodes();
    Tess_End();

    DrawInsetBackground();
    DrawInset();
    // DrawInset leaves the viewport and the scissor on the inset, which would confine everything
    // drawn afterwards.
    SetViewportAndScissor();
}

void RB_ShowDecalProjectors()
{
    const trRefdef_t& scene = backEnd.scene;
    RB_BeginOverlay(OVERLAY_WIREFRAME);
    Tess_BeginOverlay();
    for (const decalProjector_t& projector : std::span(scene.decalProjectors, scene.numDecalProjectors)) {
        // Only projectors are limited by distance; the decals below are all added.
        if (IsNearViewer(projector.center)) {
            Tess_AddMarker(projector.center, PROJECTOR_MARKER_HALF_SIZE, Color::Red);
            Tess_AddBox(projector.bounds, Color::Blue);
        }
    }
    for (const srfDecal_t& decal : std::span(scene.decals, scene.numDecals)) {
        // The decals' own tessellator adds them to the open batch, so they are drawn as wireframe
        // with the overlay's program and not with their materials.
        rb_surfaceTable[SF_DECAL](&decal);
    }
    Tess_End();
}
