// How the client and the game modules name the renderer's resources.
#pragma once

#include <cstdint>

// A material, model, skin, animation or visibility test is an int; 0 is the default or empty one.

// A bit set, given when a material is registered.
enum RegisterShaderFlags_t : int32_t {
    RSF_DEFAULT = 0,
    RSF_NOMIP = 1 << 0,             // a plain image is loaded without picmip, filtered linearly and clamped
    RSF_LIGHT_ATTENUATION = 1 << 1, // a light's material instead of a 2D one
    RSF_NOLIGHTSCALE = 1 << 2,      // passed on to a plain image's flags
    RSF_SPRITE = 1 << 3,            // drawn as an autosprite
};
