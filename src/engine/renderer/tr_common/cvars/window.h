// The settings of the window and its context.
#pragma once

#include "renderer/tr_common/cvars/renderer_cvar.h"

// Holds the handles through which the window and context settings are read, each null until its
// cvar is registered.
inline RendererCvar r_glMajorVersion;
inline RendererCvar r_glMinorVersion;
inline RendererCvar r_glProfile;
inline RendererCvar r_glDebugProfile;
// 1 to 6 log a single type of driver message, anything higher logs all types, and 0 or less logs
// none.
inline RendererCvar r_glDebugMode;
inline RendererCvar r_glAllowSoftware;
inline RendererCvar r_colorbits;
inline RendererCvar r_stencilbits;
inline RendererCvar r_depthbits;
inline RendererCvar r_ext_multisample;
inline RendererCvar r_mode;
inline RendererCvar r_noBorder;
inline RendererCvar r_fullscreen;
inline RendererCvar r_customwidth;
inline RendererCvar r_customheight;
inline RendererCvar r_swapInterval;
inline RendererCvar r_sdlDriver;
inline RendererCvar r_allowResize;
inline RendererCvar r_centerWindow;
inline RendererCvar r_displayIndex;
