// Maps store their lighting darkened by their overbright bits. These brighten it again, for light maps, the light grid
// and vertex colours alike.
#pragma once

#include <glm/ext/vector_uint3_sized.hpp>

#include <cstdint>
#include <span>

// A colour that would overflow is scaled down as a whole, so that it keeps its hue.
glm::u8vec3 R_ColorShiftLighting(glm::u8vec3 color);

// Shifts the two RGB565 end points at the start of a colour block. in and out may be the same.
void R_ColorShiftLightingBytesCompressed(const uint8_t* in, uint8_t* out);

// Shifts one level of a light map with these image bits. Texels become opaque; BC4 and BC5 blocks stay as they are.
void R_ColorShiftLightmap(std::span<uint8_t> level, int bits);
