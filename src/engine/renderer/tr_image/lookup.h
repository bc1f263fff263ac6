// Finds the file behind an image name and decodes it with the reader of its format.
#pragma once

#include "renderer/image_files/decoded_image.h"

#include <string_view>

// The row of the reader table for the file of this name, given without extension, in the earliest package that has
// one; -1 when there is none. prefix, if not null, receives what goes in front of the name: "" or "dds/".
int R_FindImageLoader(std::string_view baseName, const char** prefix = nullptr);

// Decodes the image named by the first word of text: the file with the name's own extension when that works, else
// the one that R_FindImageLoader chooses.
DecodedImage R_LoadImage(std::string_view text);

// The name up to the last '.' of its last component; all of it when there is none, or when that starts the name.
std::string_view R_ImageBaseName(std::string_view name);
