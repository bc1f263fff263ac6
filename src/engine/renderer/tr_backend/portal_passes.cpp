// Confining a portal's view to its surface with the stencil buffer.
#include "renderer/tr_backend/portal_passes.h"

#include "core/scope_guard.h"
#include "renderer/tr_backend/draw_surfs.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/surface/draw_surf.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_shade/iterators.h"

namespace {

constexpr GLuint ALL_STENCIL_BITS = 0xFF;

// What the stages of the portal's material may not change.
constexpr uint32_t LOCKED_STATE = GLS_NO_COLOR | GLS_DEPTH_WRITE | GLS_DEPTH_TEST_OFF | GLS_DEPTH_FUNC_MASK;

// Below every real fog number: the surface gets no fog pass.
constexpr int UNFOGGED = -1;

void BeginPortalCommand(const PortalCommand& command)
{
    RB_BeginView(command);
    RB_ActivateEntity(*command.surface->entity);
}

// Only pixels of this level are drawn, and the operation is applied to them.
void SelectLevel(int level, GLenum operation)
{
    glStencilFunc(GL_EQUAL, level, ALL_STENCIL_BITS);
    glStencilOp(GL_KEEP, GL_KEEP, operation);
}

void DrawWithLockedState(const drawSurf_t& drawSurf)
{
    const Util::ScopedValue lock(glState.stateWordLockMask, LOCKED_STATE);
    Tess_Begin(Tess_StageIteratorGeneric, nullptr, drawSurf.shader, nullptr, false, false, NO_LIGHTMAP, UNFOGGED);
    rb_surfaceTable[drawSurf.surface->surfaceType](drawSurf.surface);
    Tess_End();
}

// Writes the surface's depth, mapped to the range from `nearest` to 1, whatever depth its pixels had.
void ReplaceDepth(const drawSurf_t& drawSurf, double nearest)
{
    GL_State(GLS_NO_COLOR | GLS_DEPTH_WRITE);
    GL_SetDepthFunc(GL_ALWAYS);
    glDepthRange(nearest, 1);
    const Util::ScopeGuard restore([] {
        glDepthRange(0, 1);
        GL_SetDepthFunc(GL_LEQUAL);
    });
    DrawWithLockedState(drawSurf);
}

} // namespace

const RenderCommand* PreparePortalCommand::ExecuteSelf() const
{
    GLimp_LogComment("--- PreparePortalCommand::ExecuteSelf ---\n");
    BeginPortalCommand(*this);
    if (view.portalLevel == 0) {
        glEnable(GL_STENCIL_TEST);
        glStencilMask(ALL_STENCIL_BITS);
    }
    SelectLevel(view.portalLevel, GL_INCR);
    GL_State(GLS_NO_COLOR);
    DrawWithLockedState(*surface);

    SelectLevel(view.portalLevel + 1, GL_KEEP);
    ReplaceDepth(*surface, 1);
    return CommandAfter(this);
}

const RenderCommand* FinalisePortalCommand::ExecuteSelf() const
{
    GLimp_LogComment("--- FinalisePortalCommand::ExecuteSelf ---\n");
    BeginPortalCommand(*this);
    SelectLevel(view.portalLevel + 1, GL_DECR);
    ReplaceDepth(*surface, 0);

    SelectLevel(view.portalLevel, GL_KEEP);
    if (view.portalLevel == 0) {
        glDisable(GL_STENCIL_TEST);
    }
    return CommandAfter(this);
}
