// Drawing text and rectangles with the console's font or, without one, with the character grid. Lengths are pixels.
#pragma once

#include "core/text/color.h"

// At least 1, whatever the font's cvars say.
float SCR_ConsoleFontAdvance(char32_t ch);
int SCR_ConsoleFontCharHeight();

// How far characters reach below the baseline.
int SCR_ConsoleFontDescent();

// Colour codes count as the characters that they are written with.
float SCR_ConsoleFontStringWidth(std::string_view text);

// y is the baseline. The first uses the current colour; the second leaves it white.
void SCR_DrawConsoleFontUnichar(float x, float y, char32_t ch);
void SCR_DrawSmallStringExt(int x, int y, std::string_view text, const Color::Color& color, bool showColorCodes);

// Leaves the current colour white.
void SCR_FillRect(float x, float y, float width, float height, const Color::Color& color);
