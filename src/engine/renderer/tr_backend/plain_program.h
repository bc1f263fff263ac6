// The generic program at its simplest, for quads that no material describes.
#pragma once

struct image_t;

// Binds it so that it shows the image as it is, under the matrices that are loaded now. False when it was not built.
bool RB_BindPlainProgram(image_t* image);
