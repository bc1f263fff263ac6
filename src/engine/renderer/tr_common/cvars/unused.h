// Settings that are accepted, so that existing configurations keep loading, but without effect.
#pragma once

#include "renderer/tr_common/cvars/renderer_cvar.h"

// Gives each of these settings a handle like those in use, one object shared by every source file
// that includes it. A handle is null until a registered cvar is assigned, on the render thread
// too, so reading through it earlier dereferences null.
inline RendererCvar r_ext_vertex_array_object;
inline RendererCvar r_colorMipLevels;
inline RendererCvar r_alphabits;
inline RendererCvar r_simpleMipMaps;
inline RendererCvar r_forceFog;
inline RendererCvar r_drawSun;
inline RendererCvar r_vboDeformVertexes;
inline RendererCvar r_portalSky; // "cg_skybox"
inline RendererCvar r_skipLightBuffer;
inline RendererCvar r_lodTest;
inline RendererCvar r_verbose;
inline RendererCvar r_shadowMapQuality;
inline RendererCvar r_shadowOffsetFactor;
inline RendererCvar r_shadowOffsetUnits;
inline RendererCvar r_cullShadowPyramidCurves;
inline RendererCvar r_cullShadowPyramidTriangles;
inline RendererCvar r_noShadowFrustums;
inline RendererCvar r_showShadowVolumes;
inline RendererCvar r_showAreaPortals;
