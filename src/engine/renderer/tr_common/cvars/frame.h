// The settings of the frame and the back end.
#pragma once

#include "renderer/tr_common/cvars/renderer_cvar.h"

inline RendererCvar r_smp;
inline RendererCvar r_ignoreGLErrors;
inline RendererCvar r_finish;
inline RendererCvar r_skipBackEnd;
inline RendererCvar r_speeds;
inline RendererCvar r_logFile;
inline RendererCvar r_nobind;
inline RendererCvar r_clear;
inline RendererCvar r_drawBuffer;
