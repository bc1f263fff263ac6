// The GL state cache, judged by what the context reports.
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_vbo/buffers.h"
#include "support/drop.h"
#include "support/renderer_test.h"

using namespace Support;

namespace {

GLint Query(GLenum name)
{
    // Room for four values is needed because GL_COLOR_WRITEMASK writes one for each channel. Only
    // the first is returned, which for that query is red.
    GLint values[4] = {};
    glGetIntegerv(name, values);
    return values[0];
}

class GLState : public RendererTest {
protected:
    GLState() { Start(); }
};

TEST_F(GLState, AWordSetsEachOfItsGroups)
{
    GL_State(GLS_SRC_ALPHA_SATURATE | GLS_DST_ONE_MINUS_DST_ALPHA | GLS_DEPTH_FUNC_EQUAL | GLS_NO_RED);
    EXPECT_TRUE(glIsEnabled(GL_BLEND) && glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Query(GL_BLEND_SRC_RGB), GL_SRC_ALPHA_SATURATE);
    EXPECT_EQ(Query(GL_BLEND_DST_RGB), GL_ONE_MINUS_DST_ALPHA);
    EXPECT_EQ(Query(GL_DEPTH_FUNC), GL_EQUAL);
    // GLS_NO_RED clears the red mask, and the depth mask is off because the word lacks
    // GLS_DEPTH_WRITE. Groups left out of a word go to their defaults, as the next word shows by
    // turning blending off.
    EXPECT_FALSE(Query(GL_COLOR_WRITEMASK) || Query(GL_DEPTH_WRITEMASK));

    GL_State(GLS_DEPTH_WRITE | GLS_DEPTH_TEST_OFF);
    EXPECT_FALSE(glIsEnabled(GL_BLEND) || glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(Query(GL_COLOR_WRITEMASK) && Query(GL_DEPTH_WRITEMASK));
}

TEST_F(GLState, TheFirstBlendAfterTheDefaultStateIsApplied)
{
    GL_SetDefaultState();
    // Zero for both factors is a real change from the default state, so the cache must not take it
    // for what is already set.
    GL_State(GLS_SRC_ZERO | GLS_DST_ZERO);
    EXPECT_EQ(Query(GL_BLEND_SRC_RGB), GL_ZERO);
    EXPECT_EQ(Query(GL_BLEND_DST_RGB), GL_ZERO);
}

TEST_F(GLState, InvalidBlendBitsDropAndChangeNothing)
{
    // GLS_SRC_ONE and GLS_SRC_DST_COLOR together form a value that names no source factor. The
    // word also asks for another depth function, so the check of GL_DEPTH_FUNC below shows that
    // the drop came before any of the word was applied.
    EXPECT_EQ(DropMessage([] { GL_State(GLS_SRC_ONE | GLS_SRC_DST_COLOR | GLS_DST_ZERO | GLS_DEPTH_FUNC_LESS); }),
              "GL_State: invalid src blend state bits");
    EXPECT_EQ(DropMessage([] { GL_State(GLS_SRC_ONE); }), "GL_State: invalid dst blend state bits");
    EXPECT_EQ(Query(GL_DEPTH_FUNC), GL_LEQUAL);
}

TEST_F(GLState, LockedBitsStayUntilTheDefaultStateEndsAnAbandonedPass)
{
    GL_State(GLS_NO_COLOR);
    // Bits under the lock mask keep their present value whatever a new word says, so GLS_NO_COLOR
    // survives the next call while GLS_DEPTH_WRITE gets through.
    glState.stateWordLockMask = GLS_NO_COLOR;
    GL_State(GLS_DEPTH_WRITE);
    EXPECT_EQ(glState.stateWord, GLS_NO_COLOR | GLS_DEPTH_WRITE);
    EXPECT_FALSE(Query(GL_COLOR_WRITEMASK));

    // These two calls go past the cache, so GL_SetDefaultState() can undo them only by setting the
    // state without comparing first.
    glEnable(GL_STENCIL_TEST);
    glDepthRange(0.0, 0.0);
    GL_SetDefaultState();
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLfloat depthRange[2] = {};
    glGetFloatv(GL_DEPTH_RANGE, depthRange);
    EXPECT_EQ(depthRange[1], 1.0f);
    // Were the lock still in place, the cleared colour bits would be kept and this word would have
    // no effect.
    GL_State(GLS_NO_COLOR);
    EXPECT_FALSE(Query(GL_COLOR_WRITEMASK));
}

TEST_F(GLState, AMirrorViewReversesTheWindingOfAnUnchangedCullType)
{
    GL_Cull(CULL_FRONT_SIDED);
    EXPECT_EQ(Query(GL_FRONT_FACE), GL_CCW);
    backEnd.view.isMirror = true;
    // The cull type is the same as before, so a cache that compared the type alone would return
    // early. The mirror turns the winding round, while the culled face stays GL_FRONT.
    GL_Cull(CULL_FRONT_SIDED);
    EXPECT_EQ(Query(GL_FRONT_FACE), GL_CW);
    EXPECT_EQ(Query(GL_CULL_FACE_MODE), GL_FRONT);
}

TEST_F(GLState, TheMatrixStackDropsAtBothEnds)
{
    EXPECT_NE(DropMessage(GL_PopMatrix), "");
    // The failed pop must leave the level where it was, or the number of pushes that fit would be
    // different here.
    for (int level = 1; level < MATRIX_STACK_LEVELS; level++) {
        GL_PushMatrix();
    }
    EXPECT_EQ(DropMessage(GL_PushMatrix), "GL_PushMatrix: stack overflow = 4");
}

TEST_F(GLState, AttributesThatTheLayoutLacksStayDisabled)
{
    R_BindVBO(tr.unitCubeVBO);
    GL_VertexAttribsState(ATTRIBS_GENERAL);
    // More attributes are requested than the unit cube's buffer provides, and the cached mask
    // records just the one that was enabled.
    EXPECT_EQ(glState.enabledAttributes, ATTRIB_POSITION);
}

} // namespace
