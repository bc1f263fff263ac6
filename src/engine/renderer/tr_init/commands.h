// The renderer's console commands.
#pragma once

void R_AddCommands();
void R_RemoveCommands();

// "gfxinfo": reports the OpenGL configuration.
void GfxInfo_f();
