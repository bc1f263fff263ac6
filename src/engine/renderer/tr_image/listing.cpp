// The console command "imagelist".
#include "renderer/tr_image/registry.h"

#include "core/log/log.h"
#include "core/text/strings.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/megabytes.h"
#include "renderer/tr_common/globals/tr.h"

#include <algorithm>

namespace {

// A row ties a GL internal format to its column text and its estimated size. DXT1 takes half a
// byte a texel, which rounds down to 0, so such images add nothing to the memory total.
struct FormatLabel {
    GLenum format;
    const char* label;
    int texelBytes; // rounded down
};

constexpr FormatLabel FORMAT_LABELS[] = {
    {GL_RGB8, "RGB8     ", 3},
    {GL_RGB16, "RGB      ", 6},
    {GL_RGBA8, "RGBA8    ", 4},
    {GL_DEPTH_COMPONENT16, "D16      ", 2},
    {GL_DEPTH_COMPONENT24, "D24      ", 3},
    {GL_DEPTH_COMPONENT32, "D32      ", 4},
    {GL_R16F, "R16F     ", 2},
    {GL_R32F, "R32F     ", 4},
    {GL_RG16F, "RG16F    ", 4},
    {GL_RG32F, "RG32F    ", 8},
    {GL_RGBA32F, "RGBA32F  ", 16},
    {GL_RGB32F, "RGB32F   ", 12},
    {GL_ALPHA32F_ARB, "A32F     ", 4},
    {GL_LUMINANCE_ALPHA32F_ARB, "LA32F    ", 8},
    {GL_RGBA16F, "RGBA16F  ", 8},
    {GL_RGB16F, "RGB16F   ", 6},
    {GL_ALPHA16F_ARB, "A16F     ", 2},
    {GL_LUMINANCE_ALPHA16F_ARB, "LA16F    ", 4},
    {GL_COMPRESSED_RGBA, "RGBAC ", 1},
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, "DXT1     ", 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, "DXT1a    ", 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, "DXT3     ", 1},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, "DXT5     ", 1},
    {GL_COMPRESSED_RED_RGTC1, "RGTC1r   ", 1},
    {GL_COMPRESSED_SIGNED_RED_RGTC1, "RGTC1Sr  ", 1},
    {GL_COMPRESSED_RG_RGTC2, "RGTC2rg  ", 1},
    {GL_COMPRESSED_SIGNED_RG_RGTC2, "RGTC2Srg ", 1},
};

// By wrapKind_t.
constexpr const char* WRAP_LABELS[] = {"rept  ", "clmp  ", "eclmp ", nullptr, "zclmp ", "azclmp"};

// Sums over the listed images, filled in by the column functions as they build a line. They are 64
// bits wide because large textures together exceed the range of an int.
struct Totals {
    int64_t texels = 0;
    int64_t bytes = 0;
};

// Besides building its text, this adds the image to the texel total, but only for 2D and cube
// textures. Other types show their number instead of a label.
std::string TypeColumn(const image_t& image, int64_t texels, Totals& totals)
{
    if (image.type != GL_TEXTURE_2D && image.type != GL_TEXTURE_CUBE_MAP) {
        Log::Debug("Undocumented image type %i for image %s", image.type, image.name);
        return Str::Format("%5i    ", image.type);
    }
    totals.texels += texels;
    return image.type == GL_TEXTURE_2D ? "2D   " : "CUBE ";
}

std::string FormatColumn(const image_t& image, int64_t texels, Totals& totals)
{
    // A linear search by format, which is enough for a command typed at the console.
    const auto row = std::ranges::find(FORMAT_LABELS, image.internalFormat, &FormatLabel::format);
    if (row == std::end(FORMAT_LABELS)) {
        Log::Debug("Undocumented image format %i for image %s", image.internalFormat, image.name);
        // An unknown format is counted as four bytes a texel: a 64×64 image adds 16384 bytes.
        totals.bytes += texels * RGBA_TEXEL_SIZE;
        return Str::Format("%5i    ", image.internalFormat);
    }
    totals.bytes += texels * row->texelBytes;
    return row->label;
}

std::string WrapColumn(const image_t& image, char axis, wrapKind_t kind)
{
    // The cast turns a negative value into a huge one, so one comparison covers both ends. The
    // null entry marks a value without a label, which is printed as a number like those outside
    // the table.
    if (static_cast<size_t>(kind) >= std::size(WRAP_LABELS) || !WRAP_LABELS[kind]) {
        Log::Debug("Undocumented wrapType.%c %i for image %s", axis, kind, image.name);
        return Str::Format("%c.%4i  ", axis, kind);
    }
    return Str::Format("%c.%s", axis, WRAP_LABELS[kind]);
}

void ListImage(size_t index, const image_t& image, Totals& totals)
{
    const int faces = image.type == GL_TEXTURE_CUBE_MAP ? CUBE_FACES : 1;
    // The first factor is widened before the multiplication: six faces of 32768×32768 are
    // 6442450944 texels, more than an int holds.
    const int64_t texels = int64_t{image.uploadWidth} * image.uploadHeight * faces;

    std::string line = Str::Format("%4i: %4i %4i  %s   ", index, image.uploadWidth, image.uploadHeight,
                                   image.filterType == FILTER_MIPMAPPED ? "yes" : "no ");
    // The columns are appended in the order of the heading that R_ImageList_f prints, so a change
    // here needs one there. TypeColumn and FormatColumn also update totals, so each must be called
    // exactly once for an image.
    line += TypeColumn(image, texels, totals);
    line += FormatColumn(image, texels, totals);
    line += WrapColumn(image, 's', image.wrapType.s);
    line += WrapColumn(image, 't', image.wrapType.t);
    Log::Notice("%s %s", line, image.name);
}

} // namespace

void R_ImageList_f()
{
    // Without an argument, the pattern matches every name.
    const std::string pattern = ri.Cmd_Argc() > 1 ? ri.Cmd_Argv(1) : "*";
    Totals totals;

    Log::Notice("\n      -w-- -h-- -mm- -type-   -if-- wrap --name-------");
    for (size_t i = 0; i < tr.images.size(); i++) {
        if (Com_Filter(pattern, tr.images[i]->name, true)) {
            // Passes the position in tr.images, so an image keeps its number when a pattern hides
            // others.
            ListImage(i, *tr.images[i], totals);
        }
    }
    Log::Notice(" ---------");
    Log::Notice(" %i total texels (not including mipmaps)", totals.texels);
    Log::Notice(" %s total image memory", R_FormatMegabytes(totals.bytes));
    // Counts all images, whether listed or not, while the two sums above cover only those that
    // match the pattern.
    Log::Notice(" %i total images\n", tr.images.size());
}
