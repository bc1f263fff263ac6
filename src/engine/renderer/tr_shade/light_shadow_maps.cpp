// Which lights are drawn with shadow maps in the back end's view, and how many each takes.
#include "renderer/tr_shade/light_shadow_maps.h"

#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_world/lights/setup.h"

#include <algorithm>

bool RB_HasShadowMaps(const trRefLight_t& light)
{
    return R_LightCastsShadows(light) && light.shadowDetail != NO_SHADOW_DETAIL && tr.shadowMapFBO[0];
}

int RB_CountShadowMaps(const trRefLight_t& light)
{
    if (light.rlType == RL_DIRECTIONAL) {
        return std::clamp(r_parallelShadowSplits->integer, 0, MAX_SHADOW_SPLITS - 1) + 1;
    }
    return light.rlType == RL_OMNI ? CUBE_FACES : 1;
}
