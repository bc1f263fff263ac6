// The images that the renderer makes for itself.
#pragma once

// Creates the fixed textures and the render targets, and stores them in tr.
void R_CreateBuiltinImages();
