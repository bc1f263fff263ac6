// The settings of vertex buffers.
#pragma once

#include "renderer/tr_common/cvars/renderer_cvar.h"

// Defines handles as inline variables, so every including file shares the one object that
// R_RegisterCvars assigns.
inline RendererCvar r_vboFaces;
inline RendererCvar r_vboCurves;
inline RendererCvar r_vboTriangles;
inline RendererCvar r_vboLighting;
inline RendererCvar r_vboModels;
inline RendererCvar r_vboVertexSkinning;
inline RendererCvar r_mergeLeafSurfaces;
