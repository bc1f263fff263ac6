// Entry points of this folder that are called already but not built yet.
#include "renderer/tr_font/atlas.h"
#include "renderer/tr_font/registry.h"

fontInfo_t* RE_RegisterFont(const char*, const char*, int)
{
    return nullptr;
}

void RE_UnregisterFont(fontInfo_t*) {}

void RE_Glyph(fontInfo_t*, const char*, glyphInfo_t*) {}

void RE_GlyphChar(fontInfo_t*, int, glyphInfo_t*) {}
