// Starting and stopping the renderer.
#pragma once

struct glconfig2_t;
struct glconfig_t;

// Starts the renderer with empty registries, opening the window unless one has survived, and copies its configuration
// to the caller. False when there is no window with a usable context to be had.
bool RE_BeginRegistration(glconfig_t* config, glconfig2_t* config2);

// Says that a level's resources are loaded, which is when r_lazyShaders 1 builds the GPU programs.
void RE_EndRegistration();

// Releases all resources; the caller may then clear the hunk. The window, its context, the GPU programs and the render
// thread stay for the next start unless destroyWindow is set. Safe at any stage, and more than once.
void RE_Shutdown(bool destroyWindow);
