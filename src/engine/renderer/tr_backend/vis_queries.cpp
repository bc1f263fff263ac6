// Measures visibility tests: each quad is drawn without and with the depth test, and the samples are counted.
#include "renderer/tr_backend/vis_queries.h"

#include "renderer/tr_backend/plain_program.h"
#include "renderer/tr_backend/view.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/math/vector.h"
#include "renderer/tr_vbo/stamps.h"

namespace {

// Turns the scene's visibility tests into fractions: samples that pass the depth test, divided by
// the samples that the same quad covers without it. RB_RunVisTests drives the work: where a
// measurement is under way, CollectResult must fetch its counts first; then TestQuad builds a new
// quad and CountSamples draws it twice. The query objects and their pending flag live in the back
// end, so a measurement begun in one call is read in a later one.
GLuint QueryValue(GLuint query, GLenum which)
{
    GLuint value = 0;
    glGetQueryObjectuiv(query, which, &value);
    return value;
}

// False while the queries are still running.
bool CollectResult(const VisTestQueries& queries, VisTestEntry& test)
{
    // Counts taken with the old parameters do not fit the new ones, so they are dropped and the
    // caller measures again at once.
    if (test.parametersChanged) {
        test.result = 0;
        return true;
    }
    // Reading a result before it is available would block until the GPU delivers it.
    if (!QueryValue(queries.query, GL_QUERY_RESULT_AVAILABLE) ||
        !QueryValue(queries.referenceQuery, GL_QUERY_RESULT_AVAILABLE)) {
        return false;
    }
    const auto visible = static_cast<float>(QueryValue(queries.query, GL_QUERY_RESULT));
    const auto all = static_cast<float>(QueryValue(queries.referenceQuery, GL_QUERY_RESULT));
    // With 300 of 1200 samples visible the result is 0.25. A quad that covers no samples, such as
    // one off screen, gives 0 and avoids the division.
    test.result = all > 0 ? visible / all : 0;
    return true;
}

// The square lies parallel to the view plane, and its centre is moved depthAdjust units towards
// the camera. The area is half a side: 8 gives a square 16 units wide.
stampCorners_t TestQuad(const VisTestEntry& test)
{
    const orientationr_t& camera = backEnd.view.orientation;
    const glm::vec4 center(test.position + Normalized(camera.origin - test.position) * test.depthAdjust, 1);
    const glm::vec4 left(camera.axis[1] * test.area, 0);
    const glm::vec4 up(camera.axis[2] * test.area, 0);
    return {center + left + up, center - left + up, center - left - up, center + left - up};
}

void CountSamples(GLuint query, const stampCorners_t& quad, uint32_t state)
{
    GL_State(state);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    Tess_InstantQuad(quad);
    glEndQuery(GL_SAMPLES_PASSED);
}

} // namespace

void RB_RunVisTests()
{
    if (backEnd.scene.numVisTests == 0 || !glConfig2.occlusionQueries) {
        return;
    }
    RB_SetWorldOrientation();
    if (!RB_BindPlainProgram(tr.whiteImage)) {
        return;
    }
    GL_Cull(CULL_TWO_SIDED);

    for (VisTestEntry& test : std::span(backEnd.scene.visTests, backEnd.scene.numVisTests)) {
        // Handles count from 1, so handle 1 owns the first pair of queries; a handle of 0 would
        // index before the array.
        VisTestQueries& queries = backEnd.visTestQueries[test.handle - 1];
        if (queries.pending && !CollectResult(queries, test)) {
            continue;
        }
        const stampCorners_t quad = TestQuad(test);
        CountSamples(queries.referenceQuery, quad, GLS_NO_COLOR | GLS_DEPTH_TEST_OFF);
        CountSamples(queries.query, quad, GLS_NO_COLOR);
        queries.pending = true;
    }
}
