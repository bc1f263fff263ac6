// Work on RGBA8 texels and compressed blocks that needs no GL context.
#pragma once

#include <cstdint>
#include <span>

// Scales an image with a box filter of four samples. A normal map's results have unit length and are opaque.
void ResampleTexture(const uint8_t* in, int inWidth, int inHeight, uint8_t* out, int outWidth, int outHeight,
                     bool normalMap);

// Gives the vector in each texel's red, green and blue unit length.
void R_RenormalizeTexels(std::span<uint8_t> texels);

bool R_TexelsAreOpaque(std::span<const uint8_t> texels);

// For a GPU without two-channel compression: turns BC5 blocks into BC3 blocks that hold red in alpha and green in
// green.
void R_ConvertBC5ToBC3(std::span<uint8_t> blocks);
