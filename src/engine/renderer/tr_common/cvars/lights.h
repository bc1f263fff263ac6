// The settings of lights.
#pragma once

#include "renderer/tr_common/cvars/renderer_cvar.h"

// Defines the handles of the light settings, assigned by R_RegisterCvars. Only r_forceAmbient,
// r_lightScissors and r_rimExponent have a range there; the others keep whatever value they were
// given when they are registered.
inline RendererCvar r_precomputedLighting;
inline RendererCvar r_vertexLighting;
inline RendererCvar r_forceAmbient;
inline RendererCvar r_ambientScale;
inline RendererCvar r_lightScale;
inline RendererCvar r_lightScissors;
inline RendererCvar r_noLightVisCull;
inline RendererCvar r_noInteractionSort;
inline RendererCvar r_dynamicLight;
inline RendererCvar r_staticLight;
inline RendererCvar r_wrapAroundLighting;
inline RendererCvar r_halfLambertLighting;
inline RendererCvar r_rimLighting;
inline RendererCvar r_rimExponent;
inline RendererCvar r_noLightFrustums;
