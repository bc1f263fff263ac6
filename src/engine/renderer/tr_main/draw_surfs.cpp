// Collects a view's draw surfaces and sorts them.
#include "renderer/tr_common/surface/draw_surf.h"

#include "core/error.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/surface/surface.h"
#include "renderer/tr_shader/shader.h"

#include <algorithm>

namespace {

// A depth companion reads no light map, so one number for all lets its surfaces share batches.
constexpr int DEPTH_PASS_LIGHTMAP = 0;

static_assert(NUM_SORT_RANGE_STARTS == SS_NUM_SORTS + 1);

int CurrentEntityField()
{
    return tr.currentEntity == &tr.worldEntity ? 0 : static_cast<int>(tr.currentEntity - tr.refdef.entities) + 1;
}

void Append(const Surface* surface, shader_t* shader, int lightmapNum, int fogNum, bool bspSurface)
{
    if (tr.refdef.numDrawSurfs == MAX_DRAWSURFS) {
        return;
    }
    const int index = tr.refdef.numDrawSurfs++;

    // The world is walked from front to back, which suits opaque surfaces; blended ones need the reverse.
    const int order = shader->sort <= SS_OPAQUE ? index : -index;
    const uint64_t key = SORT_SHADER.Pack(shader->sortedIndex) | SORT_LIGHTMAP.Pack(lightmapNum + 1) |
                         SORT_ENTITY.Pack(CurrentEntityField()) | SORT_FOG.Pack(fogNum) | SORT_INDEX.Pack(order);
    tr.refdef.drawSurfs[index] = {tr.currentEntity, surface, shader, key, bspSurface};
}

} // namespace

void R_AddDrawSurf(const Surface* surface, shader_t* shader, int lightmapNum, int fogNum, bool bspSurface)
{
    Append(surface, shader, lightmapNum, fogNum, bspSurface);
    for (shader_t* companion = shader->depthShader; companion; companion = companion->depthShader) {
        Append(surface, companion, DEPTH_PASS_LIGHTMAP, NO_FOG, bspSurface);
    }
}

void R_SortDrawSurfs()
{
    viewParms_t& view = tr.viewParms;
    std::sort(view.drawSurfs, view.drawSurfs + view.numDrawSurfs,
              [](const drawSurf_t& a, const drawSurf_t& b) { return a.sort < b.sort; });

    int range = -1;
    for (int i = 0; i < view.numDrawSurfs; ++i) {
        const shader_t& shader = *view.drawSurfs[i].shader;
        if (shader.sort == SS_BAD) {
            Sys::Drop("Shader '%s'with sort == SS_BAD", shader.name);
        }
        while (range < SS_POST_PROCESS && static_cast<float>(range) < shader.sort) {
            view.firstDrawSurf[++range] = i;
        }
    }
    std::fill(view.firstDrawSurf.begin() + (range + 1), view.firstDrawSurf.end(), view.numDrawSurfs);
}
