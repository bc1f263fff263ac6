// The registered fonts: outline fonts, and those whose first 256 glyphs come ready in a glyph file.
#include "renderer/tr_font/registry.h"

#include "core/log/log.h"
#include "core/text/c_strings.h"
#include "core/text/strings.h"
#include "renderer/public/font.h"
#include "renderer/tr_common/cvars/images.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/globals/ref_file.h"
#include "renderer/tr_font/atlas.h"
#include "renderer/tr_font/face.h"
#include "renderer/tr_font/library.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_shader/shader.h"

#include <array>
#include <cmath>

namespace {

constexpr size_t MAX_FONTS = 16;
constexpr int DEFAULT_POINT_SIZE = 12;
// Leaves room for the terminating zero.
constexpr size_t MAX_NAME_LENGTH = sizeof(fontInfo_t::name) - 1;
constexpr float MIN_FONT_SCALE = 24;
constexpr float MAX_FONT_SCALE = 64;

// A glyph file holds a chunk of records, the scale, and a name of 1 to 64 bytes that is not read.
constexpr int64_t GLYPH_FILE_FIXED_SIZE = GLYPHS_PER_CHUNK * sizeof(glyphInfo_t) + sizeof(float);
constexpr int64_t GLYPH_FILE_MAX_SIZE = GLYPH_FILE_FIXED_SIZE + sizeof(fontInfo_t::name);

// font holds the bare handles of the two FontFace members, so all three must be set and cleared
// together. Callers keep a pointer to font, which stays valid because the slots sit in a fixed
// array and never move.
struct FontSlot {
    fontInfo_t font{};
    FontFace face;
    FontFace fallbackFace;
    int usage = 0; // the slot is free at 0
};
std::array<FontSlot, MAX_FONTS> registeredFont;

std::string_view StrippedName(std::string_view name)
{
    // Cuts at the first dot, so "title.ttf" gives "title". Without a dot, find returns npos, and
    // the minimum falls back to the length limit.
    return name.substr(0, std::min(name.find('.'), MAX_NAME_LENGTH));
}

struct FontRequest {
    std::string_view fontName;
    const char* fallbackName;
    int pointSize;

    // Also true for a name without a dot that is longer than MAX_NAME_LENGTH, because stripping
    // shortens it.
    bool HasExtension() const { return StrippedName(fontName) != fontName; }

    std::string GlyphFileName() const
    {
        // "title.ttf" at size 16 gives "fonts/title_16.dat", while every name without an extension
        // shares "fonts/fontImage_16.dat".
        return HasExtension() ? Str::Format("fonts/%s_%i.dat", StrippedName(fontName), pointSize)
                              : Str::Format("fonts/fontImage_%i.dat", pointSize);
    }

    std::string Key() const
    {
        // "title.ttf" at size 16 gives "title#16", or "title#backup#16" with the fallback
        // "backup.ttf".
        return fallbackName ? Str::Format("%s#%s#%d", StrippedName(fontName), StrippedName(fallbackName), pointSize)
                            : Str::Format("%s#%d", StrippedName(fontName), pointSize);
    }
};

int GlyphMaterial(std::string_view name)
{
    // Index 0 stands for no usable material: the name is empty, or the lookup ended in a defaulted
    // shader.
    const shader_t* material = name.empty() ? nullptr : R_FindShader(name, shaderType_t::Picture, RSF_NOMIP);
    return material && !material->defaulted ? material->index : 0;
}

// False when there is no glyph file of a fitting size.
bool LoadPrecomputedFont(fontInfo_t& font, const FontRequest& request)
{
    const RefFile file(request.GlyphFileName());
    Util::ByteReader reader(file.Bytes());
    // The lower bound is exclusive because at least one byte of name must follow the scale. Once
    // this test has passed, the reads below cannot run past the end.
    if (reader.Size() <= GLYPH_FILE_FIXED_SIZE || reader.Size() > GLYPH_FILE_MAX_SIZE) {
        return false;
    }

    auto glyphs = std::make_unique<glyphInfo_t[]>(GLYPHS_PER_CHUNK);
    int lineHeight = 0;
    for (glyphInfo_t& glyph : std::span(glyphs.get(), GLYPHS_PER_CHUNK)) {
        glyph = reader.Read<glyphInfo_t>();
        // The bytes come straight from the file, so the name is terminated before GlyphMaterial
        // reads it as a string.
        glyph.materialName[sizeof(glyph.materialName) - 1] = '\0';
        // Replaces the index stored in the file, as indices are given out anew in each run.
        glyph.material = GlyphMaterial(glyph.materialName);
        // The tallest glyph sets the line height, since the file has no field for it.
        lineHeight = std::max(lineHeight, glyph.height);
    }
    // From here the font owns the array, and R_FreeGlyphChunks gives it back in Release.
    font.chunks[0] = glyphs.release();
    font.lineHeight = lineHeight;
    font.scale = reader.Read<float>();
    Mv_strncpyz(font.name, request.Key());
    return true;
}

bool LoadOutlineFont(FontSlot& slot, const FontRequest& request)
{
    if (!ftLibrary) {
        Log::Warn("RE_RegisterFont: FreeType not initialized.");
        return false;
    }
    const auto open = [&request](std::string_view name, bool isFallback) {
        return FontFace(std::string(name.substr(0, MAX_NAME_LENGTH)), request.pointSize, isFallback);
    };
    FontFace face = open(request.fontName, false);
    // The fallback is opened only after the main face. If one was asked for and cannot be opened,
    // the whole font fails.
    FontFace fallbackFace = face && request.fallbackName ? open(request.fallbackName, true) : FontFace();
    if (!face || (request.fallbackName && !fallbackFace)) {
        return false;
    }

    // The slot is first touched here, with both faces open, so a failed load leaves it as it was.
    fontInfo_t& font = slot.font;
    font.face = face.Get();
    font.fallbackFace = fallbackFace.Get();
    // The setting is clamped before the division: 36 at size 12 gives 3, and 10 is raised to 24
    // and gives 2. Should the setting be NaN, fmax picks the minimum.
    font.scale = std::fmin(std::fmax(r_fontScale->value, MIN_FONT_SCALE), MAX_FONT_SCALE) /
                 static_cast<float>(request.pointSize);
    font.lineHeight = static_cast<int32_t>(std::ceil(face.LineSpacing() * font.scale));
    Mv_strncpyz(font.name, StrippedName(request.fontName));
    // The moves come last, because the handles and the line spacing are read from the local
    // objects above.
    slot.face = std::move(face);
    slot.fallbackFace = std::move(fallbackFace);
    return true;
}

void Release(FontSlot& slot)
{
    // The chunks go first, while the font still points to them; the assignment then resets the
    // faces, the handles and the usage count to those of a free slot.
    R_FreeGlyphChunks(&slot.font);
    slot = {};
}

void RE_UnregisterFont_Internal(FontSlot& slot)
{
    // The test for a positive count lets RE_UnregisterFont pass free slots in here when it is
    // called with null.
    if (slot.usage > 0 && --slot.usage == 0) {
        Release(slot);
    }
}

} // namespace

fontInfo_t* RE_RegisterFont(const char* fontName, const char* fallbackName, int pointSize)
{
    R_FinishPendingCommands();
    FontRequest request{fontName, nullptr, pointSize > 0 ? pointSize : DEFAULT_POINT_SIZE};
    // A fallback counts only for a name with an extension; otherwise it is dropped before any
    // loading.
    request.fallbackName = request.HasExtension() ? fallbackName : nullptr;

    FontSlot* freeSlot = nullptr;
    // The scan goes on after a free slot turns up, because a later slot may already hold the font.
    for (FontSlot& slot : registeredFont) {
        if (slot.usage == 0) {
            freeSlot = freeSlot ? freeSlot : &slot;
        } else if (slot.font.pointSize == request.pointSize && Str::IsIEqual(slot.font.name, StrippedName(fontName))) {
            slot.usage++;
            return &slot.font;
        }
    }
    if (!freeSlot) {
        Log::Warn("RE_RegisterFont: Too many fonts registered already.");
        return nullptr;
    }
    // The glyph file takes precedence, and FreeType is tried only without one. On failure the
    // usage stays 0, so the slot can be taken again.
    if (!LoadPrecomputedFont(freeSlot->font, request) && !LoadOutlineFont(*freeSlot, request)) {
        return nullptr;
    }

    freeSlot->usage = 1;
    freeSlot->font.pointSize = request.pointSize;
    // Chunk 0 is prepared at once, after the point size has been set.
    RE_RenderChunk(&freeSlot->font, 0);
    return &freeSlot->font;
}

void RE_UnregisterFont(fontInfo_t* font)
{
    for (FontSlot& slot : registeredFont) {
        if (!font || font == &slot.font) {
            RE_UnregisterFont_Internal(slot);
        }
    }
}

void R_ReleaseAllFonts()
{
    for (FontSlot& slot : registeredFont) {
        Release(slot);
    }
}
