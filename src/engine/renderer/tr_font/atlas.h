// Glyphs, which are drawn into atlases when they are first asked for.
#pragma once

struct fontInfo_t;
struct glyphInfo_t;

// The glyph of a text's first character, and of a code point.
void RE_Glyph(fontInfo_t* font, const char* utf8, glyphInfo_t* glyph);
void RE_GlyphChar(fontInfo_t* font, int codePoint, glyphInfo_t* glyph);
