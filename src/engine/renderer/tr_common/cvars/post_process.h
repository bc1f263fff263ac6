// The settings of post-processing.
#pragma once

#include "renderer/tr_common/cvars/renderer_cvar.h"

// Defines the post-processing handles; r_gamma alone has a floor for values not the player's.
inline RendererCvar r_gamma;
inline RendererCvar r_bloom;
inline RendererCvar r_bloomBlur;
inline RendererCvar r_bloomPasses;
inline RendererCvar r_FXAA;
inline RendererCvar r_ssao;
