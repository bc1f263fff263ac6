// 2D drawing with the base package's grid of characters.
#include "cgame/ui/canvas.h"

#include "module/command_ring.h"
#include "module/module.h"
#include "vm/messages/cgame/records.h"
#include "vm/messages/cgame/requests.h"

namespace CGame {
namespace {

// Turns rectangles and lines of text into stretched pictures for the renderer. The colour is a
// state that applies to the pictures queued after it, so Fill and Glyphs each set their own first.
// Text works out the cell size and the left edge, then has Glyphs draw the line twice, the shadow
// before the text so that it lies beneath.
constexpr int GRID_CELLS = 16; // in each direction
constexpr float TEXT_ROWS = 36;
constexpr float MIN_CELL_WIDTH = 6;
constexpr float SHADOW_OFFSET = 1;
constexpr Color::Color SHADOW{0, 0, 0, 0.8f};

} // namespace

// A window 1080 high gives cells of 15 by 30. One 400 high would give a width of 5, which
// MIN_CELL_WIDTH raises to 6.
Canvas::Canvas(const glconfig_t& display)
    : size(display.windowWidth, display.windowHeight),
      cellSize(glm::vec2(1, 2) * std::max(MIN_CELL_WIDTH, std::floor(size.y / TEXT_ROWS / 2))),
      whiteMaterial(Module::Ask<RegisterShaderMsg>("white", RSF_NOMIP)),
      glyphMaterial(Module::Ask<RegisterShaderMsg>("gfx/2d/bigchars", RSF_NOMIP))
{
}

void Canvas::Fill(glm::vec2 corner, glm::vec2 extent, const Color::Color& color) const
{
    Module::Queue<SetColorMsg>(color);
    Module::Queue<StretchPicMsg>(Picture{corner.x, corner.y, extent.x, extent.y, 0, 0, 1, 1, whiteMaterial});
}

void Canvas::Text(glm::vec2 anchor, std::string_view text, const TextStyle& style) const
{
    const glm::vec2 cell = cellSize * style.scale;
    const float width = cell.x * static_cast<float>(text.size());
    anchor.x -= style.align == Align::Right ? width : style.align == Align::Center ? width / 2 : 0;
    // Centring can land on half a pixel, which would blur the glyphs.
    anchor = glm::floor(anchor);

    Glyphs(anchor + SHADOW_OFFSET, cell, text, SHADOW);
    Glyphs(anchor, cell, text, style.color);
}

void Canvas::Glyphs(glm::vec2 corner, glm::vec2 cell, std::string_view text, const Color::Color& color) const
{
    constexpr float STEP = 1.0f / GRID_CELLS;
    Module::Queue<SetColorMsg>(color);
    // Unsigned, so that bytes above 127 do not become negative grid positions. Spaces and control
    // characters draw nothing but still take up a cell.
    for (const unsigned char character : text) {
        if (character > ' ') {
            // 'A' is 65: column 1, row 4, so its corner in the texture is (0.0625, 0.25).
            const glm::vec2 from = STEP * glm::vec2(character % GRID_CELLS, character / GRID_CELLS);
            const glm::vec2 to = from + STEP;
            Module::Queue<StretchPicMsg>(
                Picture{corner.x, corner.y, cell.x, cell.y, from.x, from.y, to.x, to.y, glyphMaterial});
        }
        corner.x += cell.x;
    }
}

} // namespace CGame
