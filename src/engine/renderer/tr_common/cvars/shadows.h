// The settings of shadows.
#pragma once

#include "renderer/tr_common/cvars/renderer_cvar.h"

#include <array>

// Keeps the shadow settings as handles that both threads share, along with two tables of map sizes
// as plain integers. A handle points at nothing until a registered cvar is assigned to it, so none
// may be read through before that.
inline RendererCvar r_dynamicLightCastShadows;
inline RendererCvar r_shadowMapLinearFilter;
inline RendererCvar r_lightBleedReduction;
inline RendererCvar r_overDarkeningFactor;
inline RendererCvar r_shadowMapDepthScale;
inline RendererCvar r_parallelShadowSplitWeight;
inline RendererCvar r_parallelShadowSplits;
inline RendererCvar r_vboShadows;
inline RendererCvar r_evsmPostProcess;
inline RendererCvar r_shadows; // "cg_shadows"
inline RendererCvar r_softShadows;
inline RendererCvar r_softShadowsPP;
inline RendererCvar r_shadowBlur;
inline RendererCvar r_shadowMapSizeUltra;
inline RendererCvar r_shadowMapSizeVeryHigh;
inline RendererCvar r_shadowMapSizeHigh;
inline RendererCvar r_shadowMapSizeMedium;
inline RendererCvar r_shadowMapSizeLow;
inline RendererCvar r_shadowMapSizeSunUltra;
inline RendererCvar r_shadowMapSizeSunVeryHigh;
inline RendererCvar r_shadowMapSizeSunHigh;
inline RendererCvar r_shadowMapSizeSunMedium;
inline RendererCvar r_shadowMapSizeSunLow;
inline RendererCvar r_shadowLodBias;
inline RendererCvar r_shadowLodScale;
inline RendererCvar r_noShadowPyramids;
inline RendererCvar r_cullShadowPyramidFaces;

// Matches the five sizes, Ultra down to Low, in both groups of cvars above, so a further level
// needs a cvar in each group too.
constexpr int MAX_SHADOWMAPS = 5;

// The side of a shadow map for each level of detail, finest first, as set when the renderer started.
inline std::array<int, MAX_SHADOWMAPS> shadowMapResolutions;
// Not covered by the render thread's copies, so it must not change while that thread draws.
inline std::array<int, MAX_SHADOWMAPS> sunShadowMapResolutions;
