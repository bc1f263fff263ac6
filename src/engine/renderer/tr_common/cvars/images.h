// The settings of images and fonts.
#pragma once

#include "renderer/tr_common/cvars/renderer_cvar.h"

// Defines the handles of the image and font settings, assigned by R_RegisterCvars. r_textureMode
// holds the name of a GL filter, not a number.
inline RendererCvar r_picMip;
inline RendererCvar r_imageMaxDimension;
inline RendererCvar r_ignoreMaterialMinDimension;
inline RendererCvar r_ignoreMaterialMaxDimension;
inline RendererCvar r_replaceMaterialMinDimensionIfPresentWithMaxDimension;
inline RendererCvar r_exportTextures;
inline RendererCvar r_textureMode;
inline RendererCvar r_fontScale;
