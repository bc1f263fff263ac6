// The ".hdr" lightmaps of the map compiler: a text header, then plain floats on a scale of 0 to 255.
#pragma once

#include <glm/ext/vector_uint4_sized.hpp>

#include <string>
#include <vector>

struct HdrLightmap {
    int width = 0;
    int height = 0;
    std::vector<glm::u8vec4> texels; // opaque; colours that are too bright keep their hue
};

// Drops when the file is missing or damaged.
HdrLightmap R_LoadHdrLightmap(const std::string& path);
