// Makes textures of pixels. The caller holds the GL context.
#pragma once

#include "renderer/tr_common/gl/image.h"

#include <span>
#include <string_view>

// One pointer for each layer of each level, at level * layerCount + layer; none for a render target. Each points at
// RGBA8 texels, top row first, or at blocks when the image's bits name a compression.
using imagePixels_t = std::span<const uint8_t* const>;

// Each creates a registered image, and drops on a side above MAX_IMAGE_SIDE.
image_t* R_CreateImage(std::string_view name, imagePixels_t pixels, int width, int height, int mipCount,
                       const imageParams_t& params);
// With a single level, or none when pixels is null.
image_t* R_CreateImage(std::string_view name, const uint8_t* pixels, int width, int height,
                       const imageParams_t& params);
image_t* R_CreateCubeImage(std::string_view name, imagePixels_t faces, int width, int height,
                           const imageParams_t& params);
// The pixels, if not null, are depth slices one behind the other.
image_t* R_Create3DImage(std::string_view name, const uint8_t* pixels, int width, int height, int depth,
                         const imageParams_t& params);

// Gives a record's texture its storage, filter and wrap. Type, size, bits, filter and wrap are the record's; the
// parameters give only the limits on downscaling.
void R_UploadImage(imagePixels_t pixels, int layerCount, int mipCount, image_t* image, const imageParams_t& params);
