// Creating the renderer's settings. R_Init calls these; registration.cpp has the defaults, flags and ranges.
#pragma once

// Creates the cvars, applies their latched values and corrects those that are out of range.
void R_RegisterCvars();

// The same for the cvars that only matter when a window is opened.
void R_RegisterWindowCvars();

// Brings the render thread's copies of the cvars up to date. On the main thread, while the render thread is idle.
void R_CopyCvarsForRenderThread();
