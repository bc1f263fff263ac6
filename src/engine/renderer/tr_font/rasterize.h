// Turns a font's outlines into bitmaps.
#pragma once

#include "renderer/public/font.h"

#include <optional>
#include <vector>

struct GlyphBitmap {
    glyphInfo_t metrics;           // all but the place in an atlas
    std::vector<uint8_t> coverage; // metrics.height rows of metrics.pitch bytes
};

// None when neither face has the code point, or when its bitmap would have a side above maxSide.
std::optional<GlyphBitmap> RE_ConstructGlyphInfo(const fontInfo_t& font, char32_t codePoint, int maxSide);
