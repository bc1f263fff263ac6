// The readers and writers of each image format.
//
// A reader yields no pixels for a missing file, silently, and for a bad one, with a warning, unless noted here.
// The writers that take pixels take tightly packed RGB rows, bottom row first, and may run on the render thread.
#pragma once

#include "renderer/image_files/decoded_image.h"

#include <span>

inline constexpr int RGB_TEXEL_SIZE = 3;

// Drops on a bad file.
DecodedImage LoadTGA(const std::string& path, uint8_t alphaByte);
void SaveTGA(const std::string& path, std::span<const uint8_t> pixels, int width, int height);

// Always opaque. Drops on a bad size.
DecodedImage LoadJPG(const std::string& path, uint8_t alphaByte);
// Returns the size of the encoding, or 0 with a warning after an error of the library or when the buffer is too small.
size_t SaveJPGToBuffer(std::span<uint8_t> buffer, int width, int height, std::span<const uint8_t> pixels);

// A file that breaks off within the image keeps the pixels decoded so far.
DecodedImage LoadPNG(const std::string& path, uint8_t alphaByte);
void SavePNG(const std::string& path, std::span<const uint8_t> pixels, int width, int height);

DecodedImage LoadWEBP(const std::string& path, uint8_t alphaByte);

// These may yield several levels, layers and compressed blocks.
DecodedImage LoadDDS(const std::string& path, uint8_t alphaByte);
DecodedImage LoadCRN(const std::string& path, uint8_t alphaByte);
DecodedImage LoadKTX(const std::string& path, uint8_t alphaByte);

// Reads the image's texture back from the GPU, up to its GL_TEXTURE_MAX_LEVEL.
void SaveImageKTX(const std::string& path, image_t* image);
