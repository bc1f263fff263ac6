// How a texture is filtered and wrapped. Both act on the texture that is bound, which must be the image's.
#pragma once

#include "renderer/tr_common/gl/image.h"

void R_ApplyImageFilter(const image_t& image);
void R_ApplyImageWrap(const image_t& image);
