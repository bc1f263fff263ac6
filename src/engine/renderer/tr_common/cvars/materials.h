// The settings of materials.
#pragma once

#include "renderer/tr_common/cvars/renderer_cvar.h"

// Defines the handles of the material settings, assigned by R_RegisterCvars. None of them has a
// range in the registration table, so code that reads one has to cope with any number. The two
// polygon offset settings default to negative values, -1 for the factor and -2 for the units.
inline RendererCvar r_heatHaze;
inline RendererCvar r_lazyShaders;
inline RendererCvar r_vellFog;
inline RendererCvar r_noFog;
inline RendererCvar r_singleShader;
inline RendererCvar r_fastsky;
inline RendererCvar r_printShaders;
inline RendererCvar r_ignore;
inline RendererCvar r_offsetFactor;
inline RendererCvar r_offsetUnits;
inline RendererCvar r_physicalMapping;
inline RendererCvar r_specularExponentMin;
inline RendererCvar r_specularExponentMax;
inline RendererCvar r_specularScale;
inline RendererCvar r_specularMapping;
inline RendererCvar r_deluxeMapping;
inline RendererCvar r_normalScale;
inline RendererCvar r_normalMapping;
inline RendererCvar r_highQualityNormalMapping;
inline RendererCvar r_liquidMapping;
inline RendererCvar r_reliefDepthScale;
inline RendererCvar r_reliefMapping;
inline RendererCvar r_glowMapping;
inline RendererCvar r_reflectionMapping;
