// Glyphs, which are drawn into atlases when they are first asked for.
#pragma once

struct fontInfo_t;
struct glyphInfo_t;

// The glyph of a text's first character, and of a code point.
void RE_Glyph(fontInfo_t* font, const char* utf8, glyphInfo_t* glyph);
void RE_GlyphChar(fontInfo_t* font, int codePoint, glyphInfo_t* glyph);

// Draws the glyphs of 256 code points, unless that has been done.
void RE_RenderChunk(fontInfo_t* font, int chunk);

// The height of a page's texture: the page's 512 rows halved while the used ones keep a spare row in the half.
int R_AtlasPageHeight(int usedHeight);

// Frees the font's glyph records, which are allocated with new[]. Their images and materials stay registered.
void R_FreeGlyphChunks(fontInfo_t* font);
