// Rasterises glyphs with FreeType.
#include "renderer/tr_font/rasterize.h"

#include "core/log/log.h"
#include "renderer/tr_font/library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace {

constexpr FT_Pos PITCH_ALIGNMENT = 4;

// Rounds down, also below zero.
FT_Pos WholePixels(FT_Pos length)
{
    // Clearing the low bits steps towards minus infinity, which needs SUBPIXELS to be a power of
    // two; the division is then exact. With 64 subpixels, 100 gives 1 and -1 gives -1, where a
    // plain division would give 0.
    return (length & -SUBPIXELS) / SUBPIXELS;
}

std::optional<GlyphBitmap> R_RenderGlyph(FT_GlyphSlotRec& slot, int maxSide)
{
    if (slot.format != FT_GLYPH_FORMAT_OUTLINE) {
        Log::Warn("Non-outline fonts are not supported");
        return std::nullopt;
    }

    // The outline's box with a margin, so that filtering finds empty texels round it.
    const FT_Glyph_Metrics& metrics = slot.metrics;
    const FT_Pos left = WholePixels(metrics.horiBearingX - 1);
    const FT_Pos right = WholePixels(metrics.horiBearingX + metrics.width) + 1;
    const FT_Pos top = WholePixels(metrics.horiBearingY) + 1;
    const FT_Pos bottom = WholePixels(metrics.horiBearingY - metrics.height - 1);
    // The pitch becomes the cell width, so it is the side held against maxSide: 13 columns take 16
    // bytes a row.
    const FT_Pos pitch = (right - left + PITCH_ALIGNMENT - 1) / PITCH_ALIGNMENT * PITCH_ALIGNMENT;
    // An empty outline at the origin passes, with left at -1 and right at 1, and yields a small
    // bitmap of zeros.
    if (right <= left || top <= bottom || pitch > maxSide || top - bottom > maxSide) {
        return std::nullopt;
    }

    GlyphBitmap glyph{};
    glyph.metrics.height = glyph.metrics.cellHeight = static_cast<int32_t>(top - bottom);
    glyph.metrics.pitch = glyph.metrics.cellWidth = static_cast<int32_t>(pitch);
    glyph.metrics.top = static_cast<int32_t>(top);
    // In subpixels, unlike top, which is in whole pixels.
    glyph.metrics.bottom = static_cast<int32_t>(bottom * SUBPIXELS);
    glyph.metrics.advance = static_cast<int32_t>(WholePixels(metrics.horiAdvance) + 1);
    // The zeros matter, since FreeType draws into the buffer without clearing it.
    glyph.coverage.resize(pitch * (top - bottom));

    FT_Bitmap bitmap{};
    bitmap.rows = glyph.metrics.height;
    bitmap.width = static_cast<unsigned>(right - left);
    bitmap.pitch = glyph.metrics.pitch;
    bitmap.buffer = glyph.coverage.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    // Moves the box's lower left corner to the origin. This changes the outline in the face's
    // slot, which the next FT_Load_Glyph replaces.
    FT_Outline_Translate(&slot.outline, -left * SUBPIXELS, -bottom * SUBPIXELS);
    FT_Outline_Get_Bitmap(ftLibrary, &slot.outline, &bitmap);
    return glyph;
}

} // namespace

std::optional<GlyphBitmap> RE_ConstructGlyphInfo(const fontInfo_t& font, char32_t codePoint, int maxSide)
{
    for (const FT_Face face : {font.face, font.fallbackFace}) {
        // Index 0 means that the face lacks the character, so the fallback is asked next. A glyph
        // that exists but fails to load ends the search.
        if (const FT_UInt index = face ? FT_Get_Char_Index(face, codePoint) : 0) {
            return FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) ? std::nullopt : R_RenderGlyph(*face->glyph, maxSide);
        }
    }
    return std::nullopt;
}
