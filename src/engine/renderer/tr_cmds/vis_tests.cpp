// The registry of visibility tests, which carries their parameters and results from frame to frame.
#include "renderer/tr_cmds/vis_tests.h"

#include "core/log/log.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/globals/tr.h"

#include <algorithm>

namespace {

// Carries each test's parameters and last result across the frames between asking and answering.
// RE_AddVisTestToScene writes an entry into the current frame record; when that record becomes
// current again, R_CollectVisTestResults copies its result into visTests, where RE_CheckVisibility
// reads it. These calls share the array, indexed by handle less one.
struct VisTest {
    glm::vec3 position;
    float depthAdjust;
    float area;
    bool registered;
    float lastResult;

    bool HasParametersOf(const VisTestEntry& entry) const
    {
        return position == entry.position && depthAdjust == entry.depthAdjust && area == entry.area;
    }
};

std::array<VisTest, MAX_VISTESTS> visTests;

// Null for a handle out of range.
VisTest* FindTest(int handle)
{
    return handle >= 1 && handle <= MAX_VISTESTS ? &visTests[handle - 1] : nullptr;
}

} // namespace

void R_InitVisTests()
{
    visTests = {};
}

void R_CollectVisTestResults()
{
    BackEndFrameData& frame = R_CurrentFrameData();
    for (const VisTestEntry& entry : std::span(frame.visTests).first(frame.numVisTests)) {
        VisTest& test = *FindTest(entry.handle);
        // A result measured with other parameters than the test has now, or for a handle released
        // since, is dropped, and lastResult keeps its value.
        if (test.registered && test.HasParametersOf(entry)) {
            test.lastResult = entry.result;
        }
    }
    frame.numVisTests = 0;
}

int RE_RegisterVisTest()
{
    const auto free =
        std::find_if(visTests.begin(), visTests.end(), [](const VisTest& test) { return !test.registered; });
    if (free == visTests.end()) {
        Log::Warn("RE_RegisterVisTest - MAX_VISTESTS hit");
        return 0;
    }
    *free = {};
    // The reset has removed the slot's earlier parameters and result, so a new test reads 0 until
    // a result is collected.
    free->registered = true;
    return static_cast<int>(free - visTests.begin()) + 1;
}

void RE_UnregisterVisTest(int handle)
{
    if (VisTest* test = FindTest(handle)) {
        test->registered = false;
    }
}

void RE_AddVisTestToScene(int handle, const glm::vec3& position, float depthAdjust, float area)
{
    if (r_numVisTests == MAX_VISTESTS) {
        Log::Warn("RE_AddVisTestToScene - MAX_VISTESTS hit");
        return;
    }
    VisTest* test = FindTest(handle);
    if (!test || !tr.registered) {
        return;
    }
    BackEndFrameData& frame = R_CurrentFrameData();
    VisTestEntry& entry = frame.visTests[r_numVisTests++];
    frame.numVisTests = r_numVisTests;

    entry = {handle, position, depthAdjust, area, false, test->lastResult};
    // This must precede the three assignments below, which overwrite the earlier parameters that
    // it compares with.
    entry.parametersChanged = !test->HasParametersOf(entry);
    test->position = position;
    test->depthAdjust = depthAdjust;
    test->area = area;
}

float RE_CheckVisibility(int handle)
{
    const VisTest* test = FindTest(handle);
    return test ? test->lastResult : 0;
}
