// Start-up and shutdown of the GPU programs. Main thread only; each waits for the render thread before it calls GL.

#pragma once

// Creates the programs that the settings ask for, and builds them unless r_lazyShaders defers that. Falls back from
// the texts under shaderpath to the built-in ones; their failure is fatal. Needs glConfig, glConfig2 and the light-tile
// scale of glState.
void GLSL_InitGPUShaders();

// Destroys the programs. The deform indexes of loaded materials are valid again after the next start-up.
void GLSL_ShutdownGPUShaders();

// False when there are no programs, or when a start-up now would create other programs or give them other constants.
bool GLSL_AreGPUShadersCurrent();

// Creates the forward-lighting programs when the start-up has left them out, for a light that the settings send to
// passes of its own although not every dynamic light goes there; their permutations are built when first bound. A
// failure is fatal.
void GLSL_LoadForwardLightingShaders();

// The end of a level's registration: with r_lazyShaders 1 the programs are built now.
void GLSL_FinishGPUShaders();
