// A registered font and the metrics of its glyphs.
#pragma once

#include <cstdint>

struct FT_FaceRec_;

// Also the record of a precomputed glyph file. Lengths are in pixels unless noted.
struct glyphInfo_t {
    int32_t height;
    int32_t top;    // from the baseline up to the first row
    int32_t bottom; // in 1/64 pixel
    int32_t pitch;
    int32_t advance;
    int32_t cellWidth; // of the glyph's rectangle in its atlas
    int32_t cellHeight;
    float s0, t0, s1, t1;
    int32_t material; // shows the atlas; 0 when the font lacks the glyph
    char materialName[32];
};
static_assert(sizeof(glyphInfo_t) == 80);

constexpr int GLYPHS_PER_CHUNK = 256;
constexpr int GLYPH_CHUNKS_PER_FONT = 0x110000 / GLYPHS_PER_CHUNK;

// Owned by the renderer, and valid until it is unregistered as often as it was registered.
struct fontInfo_t {
    FT_FaceRec_* face; // null for a font read from a glyph file
    FT_FaceRec_* fallbackFace;
    glyphInfo_t* chunks[GLYPH_CHUNKS_PER_FONT]; // null until a glyph of the chunk is asked for
    int32_t pointSize;
    int32_t lineHeight;
    float scale;
    char name[64];
};
