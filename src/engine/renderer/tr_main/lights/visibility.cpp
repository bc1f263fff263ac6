// Which of the scene's lights the current view may see.
#include "renderer/tr_main/lights/visibility.h"

#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_main/projection.h"
#include "renderer/tr_world/light_cache.h"
#include "renderer/tr_world/lights/setup.h"
#include "renderer/tr_world/vis_marks.h"

#include <algorithm>

// Judges static lights by the marks on the leaves in their cache, and grows the view's visible
// bounds by the lights that pass, so that these bounds also cover what the lights reach.
bool R_IsStaticLightInPVS(const trRefLight_t& light)
{
    return r_noLightVisCull->integer ||
           std::ranges::any_of(light.cache->leaves, [](const bspNode_t* leaf) { return R_IsNodeMarked(*leaf); });
}

void R_AddLightBoundsToVisBounds()
{
    for (trRefLight_t& light : std::span(tr.refdef.lights, tr.refdef.numLights)) {
        // A dynamic light needs its shape set up before its bounds can be read, while a static
        // light's bounds are used as they are.
        if (!light.fromWorld) {
            R_SetupLightShape(light);
        } else if (!R_IsStaticLightInPVS(light)) {
            continue;
        }
        if (R_CullBox(light.worldSpaceBounds) != CULL_OUT) {
            tr.viewParms.visBounds.Add(light.worldSpaceBounds);
        }
    }
}
