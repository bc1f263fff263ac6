// The images that the engine itself asks for, and the sounds.
#include "content/base_package.h"

#include "content/image/image.h"
#include "content/sound/sounds.h"
#include "core/error.h"
#include "core/scope_guard.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace Content {
namespace {

// Draws the console's character grid with FreeType and a round light spot, and gathers them with
// generated sounds in a map from path to contents. The grid starts as transparent white, and each
// glyph writes its coverage into the alpha channel alone. A cell's number gives both its place in
// the grid and, but for the two cursors, its code point.
constexpr int GRID_CELLS = 16;
constexpr glm::ivec2 CELL_SIZE(16, 32);
constexpr int GLYPH_PIXELS = 26;
constexpr int BASELINE = 24;

void DrawGlyph(Image& grid, int character, const FT_GlyphSlotRec& glyph)
{
    // Character 65 falls in column 65 % 16 = 1 and row 65 / 16 = 4, so its cell starts at pixel
    // (16, 128).
    const glm::ivec2 cell = glm::ivec2(character % GRID_CELLS, character / GRID_CELLS) * CELL_SIZE;
    for (int y = 0; y < static_cast<int>(glyph.bitmap.rows); y++) {
        for (int x = 0; x < static_cast<int>(glyph.bitmap.width); x++) {
            // bitmap_top counts upwards from the baseline while image rows run downwards: a top of
            // 18 starts in row 24 - 18 = 6.
            const glm::ivec2 at(glyph.bitmap_left + x, BASELINE - glyph.bitmap_top + y);
            // A glyph larger than its cell is cut off here, or it would spill into its neighbours
            // or outside the image.
            if (at.x >= 0 && at.y >= 0 && at.x < CELL_SIZE.x && at.y < CELL_SIZE.y) {
                const glm::ivec2 pixel = cell + at;
                grid.rgba[(pixel.y * grid.size.x + pixel.x) * 4 + 3] = glyph.bitmap.buffer[y * glyph.bitmap.pitch + x];
            }
        }
    }
}

// Latin-1, with the console's two cursors in the cells of control characters.
char32_t CodePointOfCell(int cell)
{
    constexpr int INSERT_CURSOR = 10;
    constexpr int OVERSTRIKE_CURSOR = 11;
    return cell == INSERT_CURSOR ? U'_' : cell == OVERSTRIKE_CURSOR ? U'█' : cell;
}

Image CharacterGrid(const std::string& fontPath)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // Closing the library also frees its faces, so the face needs no release of its own.
    const Util::ScopeGuard release([&library] { FT_Done_FreeType(library); });
    if (FT_Init_FreeType(&library) || FT_New_Face(library, fontPath.c_str(), 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, GLYPH_PIXELS)) {
        Sys::Error("Could not open the font %s", fontPath);
    }

    Image grid = Image::Paint(CELL_SIZE * GRID_CELLS, [](glm::vec2) { return glm::vec4(1, 1, 1, 0); });
    for (int cell = 0; cell < GRID_CELLS * GRID_CELLS; cell++) {
        const FT_UInt index = FT_Get_Char_Index(face, CodePointOfCell(cell));
        // Index 0 stands for a character that the font lacks; such a cell stays transparent.
        if (index && !FT_Load_Glyph(face, index, FT_LOAD_RENDER)) {
            DrawGlyph(grid, cell, *face->glyph);
        }
    }
    return grid;
}

// Black at its edge, which the clamped coordinates of a light repeat for ever.
glm::vec4 SoftSpot(glm::vec2 at)
{
    // The edges are in falling order, so brightness drops with distance: 1 at the centre, 0.5 at
    // 0.24, and 0 from 0.48 outwards.
    const float brightness = glm::smoothstep(0.48f, 0.0f, glm::distance(at, glm::vec2(0.5f)));
    return {glm::vec3(brightness), 1};
}

} // namespace

Files BasePackageFiles(const std::string& fontPath)
{
    return {
        {"gfx/2d/bigchars.png", CharacterGrid(fontPath).Png()},
        {"lights/squarelight1a.png", Image::Paint({128, 128}, SoftSpot).Png()},
        {"sound/null.wav", SilenceSound()},
        {"sound/footstep1.wav", FootstepSound(1)},
        {"sound/footstep2.wav", FootstepSound(2)},
        {"sound/footstep3.wav", FootstepSound(3)},
        {"sound/footstep4.wav", FootstepSound(4)},
        {"sound/hum.wav", HumSound()},
    };
}

} // namespace Content
