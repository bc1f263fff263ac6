// Entry points of this folder that are called already but not built yet.
#include "renderer/tr_scene/scene.h"
#include "renderer/tr_scene/vis_tests.h"

// Gives the scene's entry points bodies that ignore their arguments and keep no state.
// RE_RegisterVisTest returns 0 on every call, so its callers all share one handle, and
// RE_CheckVisibility answers 0 for any handle.
void RE_ClearScene() {}

void RE_AddRefEntityToScene(const refEntity_t*) {}

void RE_AddRefLightToScene(const refLight_t*) {}

void RE_AddDynamicLightToSceneKd(const glm::vec3&, float, float, float, float, float, int, int) {}

void RE_AddDynamicLightToSceneMv3A(const glm::vec3&, float, float, float, float) {}

void RE_AddPolyToSceneKd(int, int, const polyVert_t*) {}

void RE_AddPolysToScene(int, int, const polyVert_t*, int) {}

void RE_RenderScene(const refdef_t*) {}

void R_InitVisTests() {}

void R_CollectVisTestResults() {}

int RE_RegisterVisTest()
{
    return 0;
}

void RE_UnregisterVisTest(int) {}

void RE_AddVisTestToScene(int, const glm::vec3&, float, float) {}

float RE_CheckVisibility(int)
{
    return 0;
}
