// The settings of the debug views.
#pragma once

#include "renderer/tr_common/cvars/renderer_cvar.h"

// Defines the handles of the debug switches, which R_RegisterCvars assigns and
// R_CopyCvarsForRenderThread copies. Each of them defaults to 0 in the registration table, and
// each except r_showImages carries the cheat flag. Some are latched as well, r_showLightMaps and
// r_showNormalMaps among them, so a change to those does not act at once.
inline RendererCvar r_debugShadowMaps;
inline RendererCvar r_showImages;
inline RendererCvar r_debugSort;
inline RendererCvar r_showSmp;
inline RendererCvar r_measureOverdraw;
inline RendererCvar r_showcluster;
inline RendererCvar r_debugSurface;
inline RendererCvar r_showTris;
inline RendererCvar r_showSky;
inline RendererCvar r_showShadowLod;
inline RendererCvar r_showShadowMaps;
inline RendererCvar r_showSkeleton;
inline RendererCvar r_showEntityTransforms;
inline RendererCvar r_showLightTransforms;
inline RendererCvar r_showLightInteractions;
inline RendererCvar r_showLightScissors;
inline RendererCvar r_showLightBatches;
inline RendererCvar r_showLightGrid;
inline RendererCvar r_showLightTiles;
inline RendererCvar r_showBatches;
inline RendererCvar r_showLightMaps;
inline RendererCvar r_showDeluxeMaps;
inline RendererCvar r_showNormalMaps;
inline RendererCvar r_showMaterialMaps;
inline RendererCvar r_showCubeProbes;
inline RendererCvar r_showBspNodes;
inline RendererCvar r_showParallelShadowSplits;
inline RendererCvar r_showDecalProjectors;
