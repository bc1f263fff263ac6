// The settings of scenes, views and the world.
#pragma once

#include "renderer/tr_common/cvars/renderer_cvar.h"

// Shares one handle per setting between the threads. A change made while the render thread draws
// reaches that thread only with the next copy.
inline RendererCvar r_subdivisions;
inline RendererCvar r_noMarksOnTrisurfs;
inline RendererCvar r_stitchCurves;
inline RendererCvar r_lodBias;
inline RendererCvar r_znear;
inline RendererCvar r_zfar;
inline RendererCvar r_facePlaneCull;
inline RendererCvar r_nocurves;
inline RendererCvar r_drawworld;
inline RendererCvar r_portalOnly;
inline RendererCvar r_max_portal_levels;
inline RendererCvar r_lodScale;
inline RendererCvar r_norefresh;
inline RendererCvar r_drawentities;
inline RendererCvar r_drawpolies;
inline RendererCvar r_nocull;
inline RendererCvar r_novis;
inline RendererCvar r_lockpvs;
inline RendererCvar r_noportals;
// Resizes nothing by itself: BackEndFrameData::maxPolys keeps the value that the arrays were made
// with.
inline RendererCvar r_maxPolys;     // "r_maxpolys"
inline RendererCvar r_maxPolyVerts; // "r_maxpolyverts"
