// Entry points of this folder that are called already but not built yet.
#include "renderer/tr_main/decals.h"
#include "renderer/tr_main/marks.h"
#include "renderer/tr_main/portals.h"

int R_MarkFragments(int, const glm::vec3*, const glm::vec3&, int, glm::vec3*, int, markFragment_t*)
{
    return 0;
}

void RE_ProjectDecal(int, int, const glm::vec3*, const glm::vec4&, const Color::Color&, int, int) {}

void RE_ClearDecals() {}

void ProjectDecalOntoWinding(const decalProjector_t&, std::span<const glm::vec3>, bspSurface_t&, bspModel_t&) {}

void R_AddDecalSurfaces(bspModel_t&) {}

bool R_RenderPortalView()
{
    return false;
}
