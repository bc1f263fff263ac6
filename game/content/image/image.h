// Pictures painted by a function, and their files.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Content {

struct Image {
    // Asks for the colour, from 0 to 1, at each pixel's centre. Coordinates run from 0 to 1, from the top left.
    static Image Paint(glm::ivec2 size, const std::function<glm::vec4(glm::vec2)>& colorAt);

    std::string Png() const;

    glm::ivec2 size;
    std::vector<uint8_t> rgba; // the top row first
};

} // namespace Content
