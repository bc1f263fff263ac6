// Which debug overlays a view gets, and the program set-up and the shapes that they share.
#include "renderer/tr_backend/debug/overlays.h"

#include "renderer/gl_shader/programs.h"
#include "renderer/tr_backend/debug_utils.h"
#include "renderer/tr_backend/plain_program.h"
#include "renderer/tr_backend/view.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_shade/iterators.h"
#include "renderer/tr_shade/stage_steps.h"
#include "renderer/tr_vbo/stamps.h"

namespace {

// A pointer's widest part, in shares of its length.
constexpr float RING_POSITION = 0.2f;
constexpr float RING_RADIUS = 0.1f;
constexpr int RING_POINTS = 3;
constexpr float RING_STEP_DEGREES = 360.0f / RING_POINTS;

struct Overlay {
    bool enabled;
    void (*draw)();
    int32_t stoppingFlags = 0; // a scene with one of these gets neither this overlay nor those after it
};

} // namespace

void RB_BeginOverlay(uint32_t stateBits)
{
    // An overlay that draws in another space has to set it after this call, which goes back to the
    // world's.
    RB_SetWorldOrientation();
    RB_BindPlainProgram(tr.whiteImage);
    gl_genericShader->SetUniform_ColorModulate(colorGen_t::Vertex, alphaGen_t::Vertex);
    gl_genericShader->SetUniform_Color(glm::vec4(0));
    GL_State(stateBits);
    GL_Cull(CULL_TWO_SIDED);
    GL_CheckErrors();
}

// Replaces the vertices' colours until the next RB_BeginOverlay, so colours given to the Tess_Add
// functions do not show meanwhile.
void RB_SetOverlayColor(const Color::Color& color)
{
    gl_genericShader->SetUniform_ColorModulate(colorGen_t::Constant, alphaGen_t::Constant);
    gl_genericShader->SetUniform_Color({color.red, color.green, color.blue, color.alpha});
}

void RB_SetOverlayOrientation(const orientationr_t& orientation)
{
    // The back end's orientation and the loaded matrix change together, and the program gets its
    // matrices last, once both are in place.
    backEnd.entityOrientation = orientation;
    GL_SetModelViewMatrix(orientation.modelViewMatrix);
    RB_UpdateOverlayMatrices();
}

void RB_UpdateOverlayMatrices()
{
    SetTransformUniforms(*gl_genericShader);
}

void Tess_BeginOverlay()
{
    Tess_Begin(Tess_StageIteratorDebug, nullptr, nullptr, nullptr, true, true, NO_LIGHTMAP, NO_FOG);
}

void Tess_AddBox(const Bounds& bounds, const Color::Color& color)
{
    // With the centre at zero, the bounds are taken as they stand, in the space of the current
    // orientation.
    Tess_AddCube(glm::vec3(0), bounds.mins, bounds.maxs, color);
}

void Tess_AddMarker(const glm::vec3& center, float halfSize, const Color::Color& color)
{
    Tess_AddCube(center, glm::vec3(-halfSize), glm::vec3(halfSize), color);
}

void Tess_AddPointer(const glm::vec3& from, const glm::vec3& to, const Color::Color& color)
{
    const float length = VectorLength(to - from);
    // Coinciding ends give no direction, and the division below would yield NaNs.
    if (length == 0) {
        return;
    }
    const glm::vec3 direction = (to - from) / length;
    // Leads from `from` to the first corner of the ring: a pointer of length 10 has its ring 2
    // units along and 1 unit off the axis.
    const glm::vec3 spoke = length * (RING_POSITION * direction + RING_RADIUS * PerpendicularVector(direction));

    stampCorners_t corners;
    for (int i = 0; i < RING_POINTS; ++i) {
        // Turning the spoke about the axis keeps its share along it, so the corners, at 0, 120 and
        // 240 degrees, lie in one plane across the pointer.
        corners[i] = {from + RotateAroundAxis(spoke, direction, static_cast<float>(i) * RING_STEP_DEGREES), 1};
    }
    for (const glm::vec3& tip : {from, to}) {
        // The ring's corners stay, and only the fourth is replaced for the second tetrahedron.
        corners[RING_POINTS] = {tip, 1};
        Tess_AddTetrahedron(corners, color);
    }
}

void RB_RenderDebugUtils()
{
    GLimp_LogComment("--- RB_RenderDebugUtils ---\n");
    // The overlays use the generic program without a check of their own, so none may run before it
    // is loaded.
    if (!gl_genericShader) {
        return;
    }
    // The order matters. The five overlays without stopping flags come first, so a scene without a
    // world model still gets them, while those that need the world are cut off at the end of the
    // list.
    const Overlay overlays[] = {
        {r_showLightTransforms->integer || r_showShadowLod->integer, RB_ShowLightVolumes},
        {r_showLightInteractions->integer != 0, RB_ShowLightInteractions},
        {r_showEntityTransforms->integer != 0, RB_ShowEntityTransforms},
        {r_showSkeleton->integer != 0, RB_ShowSkeletons},
        {r_showLightScissors->integer != 0, RB_ShowLightScissors},
        {r_showCubeProbes->integer != 0, RB_ShowCubeProbes, RDF_NOWORLDMODEL | RDF_NO_WORLD_OVERLAYS},
        {r_showLightGrid->integer != 0, RB_ShowLightGrid, RDF_NOWORLDMODEL | RDF_NO_WORLD_OVERLAYS},
        {r_showBspNodes->integer != 0, RB_ShowBspNodes, RDF_NOWORLDMODEL},
        {r_showDecalProjectors->integer != 0, RB_ShowDecalProjectors, RDF_NOWORLDMODEL},
    };
    for (const Overlay& overlay : overlays) {
        if (!overlay.enabled) {
            continue;
        }
        if (backEnd.scene.flags & overlay.stoppingFlags) {
            return;
        }
        overlay.draw();
        // An overlay may leave the orientation of its last light or entity behind; whatever is
        // drawn after the overlays would otherwise inherit it.
        RB_SetWorldOrientation();
    }
    GL_CheckErrors();
}
