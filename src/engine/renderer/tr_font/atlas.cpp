// Packs the glyphs of a chunk into pages, each of which becomes a texture and a material.
#include "renderer/tr_font/atlas.h"

#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "core/text/utf8.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_font/rasterize.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_image/upload.h"
#include "renderer/tr_shader/registry.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>

namespace {

constexpr int PAGE_SIDE = 512;
constexpr int GAP = 1;                    // empty texels between glyphs
constexpr int PAGE_LIMIT = PAGE_SIDE - 2; // a glyph and its gap end here at the latest
constexpr int MAX_GLYPH_SIDE = PAGE_LIMIT - GAP;

// Shared by every chunk without any glyph.
glyphInfo_t nullGlyphs[GLYPHS_PER_CHUNK];

// Fills pages row by row. Every row is as high as the chunk's tallest glyph.
class PageWriter {
public:
    PageWriter(const fontInfo_t& font, int chunk, int tallest) : font(font), chunk(chunk), rowHeight(tallest + GAP) {}

    // The record gets its coordinates and material when the page is stored.
    void Place(const GlyphBitmap& bitmap, glyphInfo_t& record)
    {
        record = bitmap.metrics;
        if (x + record.pitch + GAP > PAGE_LIMIT) {
            x = 0;
            y += rowHeight;
        }
        if (y + rowHeight > PAGE_LIMIT) {
            RE_StoreImage();
        }
        for (int row = 0; row < record.height; row++) {
            std::copy_n(&bitmap.coverage[row * record.pitch], record.pitch, &coverage[(y + row) * PAGE_SIDE + x]);
        }
        placed.push_back({&record, x, y});
        x += record.pitch + GAP;
    }

    // Makes the current page's texture and material, and starts the next page.
    void RE_StoreImage()
    {
        const int height = R_AtlasPageHeight(y + rowHeight);
        const std::string name = PageName();
        const int material = RE_RegisterShaderFromImage(name, CreateImage(name, height));

        for (const auto& [record, left, top] : placed) {
            record->s0 = static_cast<float>(left) / PAGE_SIDE;
            record->s1 = static_cast<float>(left + record->pitch) / PAGE_SIDE;
            record->t0 = static_cast<float>(top) / static_cast<float>(height);
            record->t1 = static_cast<float>(top + record->height) / static_cast<float>(height);
            record->material = material;
            Mv_strncpyz(record->materialName, name);
        }
        placed.clear();
        std::fill(coverage.begin(), coverage.end(), 0);
        x = y = 0;
        page++;
    }

private:
    struct Placement {
        glyphInfo_t* record;
        int x;
        int y;
    };

    // It is the numbers that tell pages apart, so a long font name gives way to them.
    std::string PageName() const
    {
        const std::string numbers = Str::Format("_%i_%i_%i.png", chunk, page, font.pointSize);
        return std::string(font.name).substr(0, IMAGE_NAME_SIZE - 1 - numbers.size()) + numbers;
    }

    // White, with the coverage stretched over the whole range of alpha.
    image_t* CreateImage(std::string_view name, int height) const
    {
        const uint8_t densest = *std::max_element(coverage.begin(), coverage.end());
        std::vector<uint8_t> texels(R_ImageLevelSize(0, PAGE_SIDE, height), UINT8_MAX);
        for (int i = 0; i < PAGE_SIDE * height; i++) {
            texels[(i + 1) * RGBA_TEXEL_SIZE - 1] =
                static_cast<uint8_t>(densest ? coverage[i] * UINT8_MAX / densest : 0);
        }
        R_FinishPendingCommands();
        return R_CreateImage(name, texels.data(), PAGE_SIDE, height, {IMGBIT_NOPICMIP, FILTER_LINEAR, WRAP_CLAMP});
    }

    const fontInfo_t& font;
    int chunk;
    int rowHeight;
    int page = 0;
    int x = 0;
    int y = 0;
    std::vector<uint8_t> coverage = std::vector<uint8_t>(PAGE_SIDE * PAGE_SIDE);
    std::vector<Placement> placed;
};

// All zero, with nothing to draw, when the chunk could not be drawn.
const glyphInfo_t& GlyphOf(fontInfo_t* font, int codePoint)
{
    const int chunk = codePoint / GLYPHS_PER_CHUNK;
    RE_RenderChunk(font, chunk);
    const glyphInfo_t* glyphs = font->chunks[chunk] ? font->chunks[chunk] : nullGlyphs;
    return glyphs[codePoint % GLYPHS_PER_CHUNK];
}

bool HasOwnGlyph(char32_t codePoint)
{
    const bool isSurrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < GLYPH_CHUNKS_PER_FONT * GLYPHS_PER_CHUNK && !isSurrogate &&
           codePoint != Str::UNICODE_REPLACEMENT_CHAR;
}

void DrawChunk(fontInfo_t* font, int chunk)
{
    std::array<std::optional<GlyphBitmap>, GLYPHS_PER_CHUNK> bitmaps;
    int tallest = 0;
    for (int i = 0; i < GLYPHS_PER_CHUNK; i++) {
        // Glyph 0 stands in for whatever the font lacks.
        const char32_t codePoint = chunk * GLYPHS_PER_CHUNK + i;
        bitmaps[i] =
            RE_ConstructGlyphInfo(*font, codePoint ? codePoint : Str::UNICODE_REPLACEMENT_CHAR, MAX_GLYPH_SIDE);
        tallest = std::max(tallest, bitmaps[i] ? bitmaps[i]->metrics.height : 0);
    }
    if (tallest == 0) {
        font->chunks[chunk] = nullGlyphs;
        return;
    }

    auto records = std::make_unique<glyphInfo_t[]>(GLYPHS_PER_CHUNK);
    PageWriter pages(*font, chunk, tallest);
    for (int i = 0; i < GLYPHS_PER_CHUNK; i++) {
        if (bitmaps[i]) {
            pages.Place(*bitmaps[i], records[i]);
        }
    }
    pages.RE_StoreImage();
    font->chunks[chunk] = records.release();
}

} // namespace

void RE_RenderChunk(fontInfo_t* font, int chunk)
{
    if (chunk < 0 || chunk >= GLYPH_CHUNKS_PER_FONT || font->chunks[chunk]) {
        return;
    }
    // Without memory the chunk stays undrawn, and may be tried again later.
    try {
        DrawChunk(font, chunk);
    } catch (const std::bad_alloc&) {
        Log::Warn("RE_RenderChunk: ri.Malloc failure during output image creation.");
    }
}

int R_AtlasPageHeight(int usedHeight)
{
    int height = PAGE_SIDE;
    while (usedHeight < height / 2 - 1) {
        height /= 2;
    }
    return height;
}

void R_FreeGlyphChunks(fontInfo_t* font)
{
    for (glyphInfo_t*& chunk : font->chunks) {
        if (chunk != nullGlyphs) {
            delete[] chunk;
        }
        chunk = nullptr;
    }
}

void RE_GlyphChar(fontInfo_t* font, int codePoint, glyphInfo_t* glyph)
{
    const bool isShown = HasOwnGlyph(codePoint) && GlyphOf(font, codePoint).material != 0;
    *glyph = GlyphOf(font, isShown ? codePoint : 0);
}

void RE_Glyph(fontInfo_t* font, const char* utf8, glyphInfo_t* glyph)
{
    RE_GlyphChar(font, static_cast<int>(Mv_UTF8_CodePoint(utf8)), glyph);
}
