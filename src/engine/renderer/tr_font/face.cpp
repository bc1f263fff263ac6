// Opens FreeType faces. Faces of the same file share one copy of it.
#include "renderer/tr_font/face.h"

#include "core/log/log.h"
#include "core/text/strings.h"
#include "renderer/tr_common/globals/ref_file.h"
#include "renderer/tr_font/library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>

namespace {

// Loads font files into memory and opens FreeType faces on them at a given size. FreeType reads
// from the buffer for as long as a face is open, so each face's deleter holds a shared reference
// to it. The cache holds only weak references: a file is freed with its last face, and its slot
// can then be reused.
constexpr size_t MAX_FONT_FILES = 16;
constexpr FT_UInt DOTS_PER_INCH = 72; // so that a point is a pixel

struct CachedFile {
    std::string name;
    std::weak_ptr<const std::string> contents;
};
std::array<CachedFile, MAX_FONT_FILES> fontData;

// Null when the file is missing or empty, or when the cache is full.
std::shared_ptr<const std::string> RE_LoadFontFile(const std::string& name)
{
    CachedFile* freeEntry = nullptr;
    for (CachedFile& entry : fontData) {
        // A free slot does not end the search, as the file may still be found in a later one.
        if (entry.contents.expired()) {
            freeEntry = freeEntry ? freeEntry : &entry;
        } else if (Str::IsIEqual(entry.name, name)) {
            return entry.contents.lock();
        }
    }
    const RefFile file(name);
    if (!freeEntry || file.Bytes().empty()) {
        return nullptr;
    }
    auto contents = std::make_shared<const std::string>(Util::AsText(file.Bytes()));
    *freeEntry = {name, contents};
    return contents;
}

} // namespace

void FontFace::Closer::operator()(FT_Face face) const
{
    FT_Done_Face(face);
}

FontFace::FontFace(const std::string& fileName, int pointSize, bool isFallback)
{
    const std::shared_ptr<const std::string> file = RE_LoadFontFile(fileName);
    if (!file) {
        Log::Warn("RE_RegisterFont: Unable to read font file %s", fileName);
        return;
    }
    FT_Face opened = nullptr;
    if (FT_New_Memory_Face(ftLibrary, Util::AsBytes(*file).data(), static_cast<FT_Long>(file->size()), 0, &opened)) {
        Log::Warn("RE_RegisterFont: FreeType2, unable to allocate new face.");
        return;
    }
    // From here on each early return closes the face, and the file is released only after that.
    std::unique_ptr<FT_FaceRec_, Closer> owner(opened, Closer{file});

    // FreeType takes sizes in 64ths of a point: 12 points become 768, which is 12 pixels at this
    // resolution.
    const FT_F26Dot6 size = FT_F26Dot6{pointSize} * SUBPIXELS;
    if (FT_Set_Char_Size(opened, size, size, DOTS_PER_INCH, DOTS_PER_INCH)) {
        // The fallback's message has always ended in a line break.
        Log::Warn(isFallback ? "RE_RegisterFont: FreeType2, Unable to set face char size.\n"
                             : "RE_RegisterFont: FreeType2, Unable to set face char size.");
        return;
    }
    face = std::move(owner);
}

// The face must not be empty. The scale is 16.16 fixed point and leads from font units to 64ths of
// a pixel: a height of 2400 with a scale of 24576 (0.375) gives 900 / 64, about 14.06 pixels.
double FontFace::LineSpacing() const
{
    constexpr double FIXED_ONE = 65536;
    return face->height * static_cast<double>(face->size->metrics.y_scale) / (FIXED_ONE * SUBPIXELS);
}
