// The registry of fonts.
#pragma once

struct fontInfo_t;

// Null when the font cannot be loaded. The fallback, which may be null, supplies the glyphs that the font lacks.
fontInfo_t* RE_RegisterFont(const char* fontName, const char* fallbackName, int pointSize);

// Drops one reference of the font; null drops one of every font.
void RE_UnregisterFont(fontInfo_t* font);

// However many references they have.
void R_ReleaseAllFonts();
