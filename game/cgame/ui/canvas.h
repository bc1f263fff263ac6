// Rectangles and text on top of the scene. Positions are pixels from the window's top left.
#pragma once

#include "core/text/color.h"
#include "vm/records/gl_config.h"

#include <glm/vec2.hpp>

namespace CGame {

enum class Align { Left, Center, Right };

struct TextStyle {
    Color::Color color = Color::White;
    Align align = Align::Left;
    float scale = 1;
};

class Canvas {
public:
    explicit Canvas(const glconfig_t& display);

    glm::vec2 Size() const { return size; }

    // Of a character at scale 1. It grows with the window.
    glm::vec2 CellSize() const { return cellSize; }

    void Fill(glm::vec2 corner, glm::vec2 extent, const Color::Color& color) const;

    // One line of ASCII with a shadow. `anchor` is on its upper edge.
    void Text(glm::vec2 anchor, std::string_view text, const TextStyle& style) const;

private:
    void Glyphs(glm::vec2 corner, glm::vec2 cell, std::string_view text, const Color::Color& color) const;

    glm::vec2 size;
    glm::vec2 cellSize;
    int whiteMaterial;
    int glyphMaterial;
};

} // namespace CGame
