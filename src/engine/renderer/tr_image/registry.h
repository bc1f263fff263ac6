// The registry of all textures: lookup by name, the built-in images, and the global filter mode.
// Everything here needs the GL context.
#pragma once

#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/shares/image_globals.h"

#include <array>
#include <string_view>
#include <vector>

// The GL filters of every FILTER_MIPMAPPED image.
extern int gl_filter_min;
extern int gl_filter_max;

void R_InitImages();
void R_ShutdownImages();

// A listed record with a texture name and nothing else. Drops when the name does not fit.
image_t* R_AllocImage(std::string_view name, bool linkIntoHash);

// The registered image of that name, whatever its case, or null.
image_t* R_LookUpImage(std::string_view name);

// The registered image of that name, or else the one loaded now from its file; null when no file gives a 2D image.
image_t* R_FindImageFile(std::string_view name, const imageParams_t& params);

// The same for a cube map, which comes from one file or from six.
image_t* R_FindCubeImage(std::string_view name, const imageParams_t& params);

// Sets the filters of the mipmapped images by a name such as "GL_LINEAR_MIPMAP_LINEAR".
void GL_TextureMode(std::string_view name);

void R_ImageList_f();
