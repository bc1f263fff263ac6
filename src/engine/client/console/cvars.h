// The cvars of the graphical console.
#pragma once

#include "core/cvar/legacy_cvar.h"

void Con_CreateCvars();

extern cvar_t* con_animationSpeed; // of the way per second
extern cvar_t* con_animationType;  // bits: 1 slides, 2 fades
extern cvar_t* con_autoclear;
extern cvar_t* con_scrollLock; // new text scrolls: 0 always, 1 and 2 when at the bottom, 3 never
extern cvar_t* con_prompt;
extern cvar_t* con_height; // per cent
extern cvar_t* con_colorRed;
extern cvar_t* con_colorGreen;
extern cvar_t* con_colorBlue;
extern cvar_t* con_colorAlpha;
extern cvar_t* con_margin;            // in 640 x 480 units; a negative one applies to the sides only
extern cvar_t* con_horizontalPadding; // 0 derives it from the margin
extern cvar_t* con_borderWidth;
extern cvar_t* con_borderColorRed;
extern cvar_t* con_borderColorGreen;
extern cvar_t* con_borderColorBlue;
extern cvar_t* con_borderColorAlpha;
extern cvar_t* con_debug;

// These are latched: each call, at a start of the renderer, puts their changes in force.
void Con_CreateFontCvars();

extern cvar_t* cl_consoleFont;
extern cvar_t* cl_consoleFontSize;
extern cvar_t* cl_consoleFontScaling;
