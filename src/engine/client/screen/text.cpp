// Text in the console's font.
#include "client/screen/text.h"

#include "client/console/cvars.h"
#include "client/cvars.h"
#include "client/hunk_users.h"
#include "client/state.h"
#include "core/text/utf8.h"
#include "renderer/public/font.h"

#include <algorithm>
#include <cmath>

namespace {

// The character grid is an image of 16 x 16 cells.
constexpr int GRID_CELLS_PER_ROW = 16;
constexpr int GRID_CHAR_WIDTH = 8;
constexpr int GRID_CHAR_HEIGHT = 16;
// Rows of a cell above the baseline: a character at y covers y - 12 to y + 4.
constexpr int GRID_BASELINE = 12;

constexpr float LINE_GAP_PER_FONT_SIZE = 0.3f;
// Glyph bottoms are in 64ths of a pixel.
constexpr int GLYPH_FRACTION_BITS = 6;

bool UsesGrid()
{
    // Glyph must not be reached without a font, so each caller asks this first.
    return cls.useCharGrid || !cls.consoleFont;
}

glyphInfo_t Glyph(char32_t ch)
{
    glyphInfo_t glyph{};
    re.RE_GlyphChar(cls.consoleFont, static_cast<int>(ch), &glyph);
    return glyph;
}

float AdvanceOf(const glyphInfo_t& glyph)
{
    // The kerning cvar may be negative. The minimum keeps the pen moving: an advance of 8 with
    // kerning -10 gives 1.
    return std::max(1.0f, static_cast<float>(glyph.advance) + cl_consoleFontKerning->value);
}

void DrawGridCharacter(float x, float y, char32_t ch)
{
    if (std::trunc(y) < -GRID_CHAR_HEIGHT) {
        return;
    }
    constexpr float CELL = 1.0f / GRID_CELLS_PER_ROW;
    // The grid holds 256 characters; any code point beyond them is drawn as cell 0.
    const char32_t cell = ch < GRID_CELLS_PER_ROW * GRID_CELLS_PER_ROW ? ch : 0;
    // Column and row become texture coordinates: 'A' is 65, so column 1 and row 4, at s = 1/16 and
    // t = 4/16.
    const float s = static_cast<float>(cell % GRID_CELLS_PER_ROW) * CELL;
    const float t = static_cast<float>(cell / GRID_CELLS_PER_ROW) * CELL;
    re.RE_StretchPic(std::trunc(x), std::trunc(y) - GRID_BASELINE, GRID_CHAR_WIDTH, GRID_CHAR_HEIGHT, s, t, s + CELL,
                     t + CELL, cls.charGridShader);
}

// The glyph is centred in the room that kerning adds.
void DrawGlyph(float x, float y, char32_t ch)
{
    const glyphInfo_t glyph = Glyph(ch);
    // With an advance of 8 and kerning 2 the room is 10 wide, and the glyph starts 1 pixel further
    // right.
    const float left = x + (AdvanceOf(glyph) - static_cast<float>(glyph.advance)) / 2;
    re.RE_StretchPic(left, y - static_cast<float>(glyph.top), static_cast<float>(glyph.cellWidth),
                     static_cast<float>(glyph.cellHeight), glyph.s0, glyph.t0, glyph.s1, glyph.t1, glyph.material);
}

template <typename Visit>
void ForEachCharacter(std::string_view text, Visit visit)
{
    while (!text.empty()) {
        // substr stops at the end of the text, so a sequence cut off there yields fewer bytes.
        // Removing bytes.size() rather than the expected width keeps remove_prefix within the
        // text.
        const std::string_view bytes = text.substr(0, Str::UTF8Width(text.front()));
        visit(Mv_UTF8_CodePoint(bytes));
        text.remove_prefix(bytes.size());
    }
}

} // namespace

float SCR_ConsoleFontAdvance(char32_t ch)
{
    return UsesGrid() ? GRID_CHAR_WIDTH : AdvanceOf(Glyph(ch));
}

int SCR_ConsoleFontCharHeight()
{
    if (UsesGrid()) {
        return GRID_CHAR_HEIGHT;
    }
    const float gap = LINE_GAP_PER_FONT_SIZE * static_cast<float>(cl_consoleFontSize->integer);
    // The height of 'I' stands for the whole font. A cell of 12 at font size 16 gives 12 + 4.8,
    // cut to 16.
    return std::max(static_cast<int>(static_cast<float>(Glyph('I').cellHeight) + gap), 1);
}

int SCR_ConsoleFontDescent()
{
    // The bottom is negative below the baseline, and the minus applies before the shift: -200
    // gives 200 >> 6 = 3.
    return UsesGrid() ? 0 : std::max(0, -Glyph('g').bottom >> GLYPH_FRACTION_BITS);
}

float SCR_ConsoleFontStringWidth(std::string_view text)
{
    float width = 0;
    ForEachCharacter(text, [&](char32_t ch) { width += SCR_ConsoleFontAdvance(ch); });
    return width;
}

void SCR_DrawConsoleFontUnichar(float x, float y, char32_t ch)
{
    // A space needs no picture. The caller still has to move its pen by the advance.
    if (ch == ' ') {
        return;
    }
    if (UsesGrid()) {
        DrawGridCharacter(x, y, ch);
    } else {
        DrawGlyph(x, y, ch);
    }
}

void SCR_DrawSmallStringExt(int x, int y, std::string_view text, const Color::Color& color, bool showColorCodes)
{
    // Kept as a float, since kerning can make advances fractional and rounding at each character
    // would add up.
    auto pen = static_cast<float>(x);
    re.RE_SetColor(color);
    for (const Color::Token& token : Color::TokenIterator(text, color)) {
        if (token.kind == Color::Token::Kind::Color) {
            // A colour code changes the hue but keeps the caller's alpha, so faded text fades
            // evenly. The colour is set before the token is drawn, so a code that is shown appears
            // in its own colour.
            re.RE_SetColor(token.color.WithAlpha(color.alpha));
        }
        ForEachCharacter(showColorCodes ? token.raw : token.Visible(), [&](char32_t ch) {
            SCR_DrawConsoleFontUnichar(pen, static_cast<float>(y), ch);
            pen += SCR_ConsoleFontAdvance(ch);
        });
    }
    re.RE_SetColor(Color::White);
}

void SCR_FillRect(float x, float y, float width, float height, const Color::Color& color)
{
    re.RE_SetColor(color);
    re.RE_StretchPic(x, y, width, height, 0, 0, 0, 0, cls.whiteShader);
    re.RE_SetColor(Color::White);
}
