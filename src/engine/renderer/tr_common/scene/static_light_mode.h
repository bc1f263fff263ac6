// The values of r_staticLight.
#pragma once

#include "renderer/tr_common/cvars/lights.h"

enum StaticLightMode { STATIC_LIGHTS_OFF, STATIC_LIGHTS_FORWARD, STATIC_LIGHTS_TILED };

// Whether the light buffer holds the map's lights, at the present r_staticLight.
inline bool R_AreStaticLightsTiled()
{
    return r_staticLight->integer == STATIC_LIGHTS_TILED;
}
