// The images of one material, all from one description of its surface.
#pragma once

#include "content/files.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Content {

struct Texel {
    glm::vec3 color;
    float height = 0; // in widths of the texture
    float gloss = 0;
    glm::vec3 glow{0};
    float alpha = 1;
};

// A function of the position in the unit square, which it must tile.
using SurfacePattern = Texel (*)(glm::vec2 at);

// Adds NAME.png, and those of NAME_normal.png, NAME_specular.png and NAME_emission.png that would not be blank.
void AddTextureSet(Files& files, const std::string& name, int size, SurfacePattern pattern);

} // namespace Content
