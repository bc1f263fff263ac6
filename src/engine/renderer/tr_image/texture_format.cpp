// The GL formats behind the image bits.
#include "renderer/tr_image/texture_format.h"

#include "core/log/log.h"
#include "renderer/tr_common/globals/globals.h"

#include <algorithm>
#include <span>

namespace {

// Maps an image's bits to the formats that GL is given. R_ChooseTextureFormat tries the kinds in a
// fixed order: depth, depth with stencil, float, integer, blocks, and at last plain RGBA8, so an
// image with bits of several kinds gets the first. The helpers for float and block formats check
// what the context offers, and take a row's fallback, or RGBA8 with a warning, when it lacks
// something.
struct FormatRow {
    int bit;
    GLenum format;
    GLenum fallback = format; // without one- and two-channel formats of this kind
};

// In each table, the first row whose bit is set counts.
constexpr FormatRow DEPTH_FORMATS[] = {
    {IMGBIT_DEPTH16, GL_DEPTH_COMPONENT16},
    {IMGBIT_DEPTH24, GL_DEPTH_COMPONENT24},
    {IMGBIT_DEPTH32, GL_DEPTH_COMPONENT32},
};

// IMGBIT_RGBA16 is no float format but takes the same path, so it too becomes RGBA8 when the
// context has no float textures.
constexpr FormatRow FLOAT_FORMATS[] = {
    {IMGBIT_RGBA16F, GL_RGBA16F},
    {IMGBIT_RGBA32F, GL_RGBA32F},
    {IMGBIT_TWOCOMP16F, GL_RG16F, GL_LUMINANCE_ALPHA16F_ARB},
    {IMGBIT_TWOCOMP32F, GL_RG32F, GL_LUMINANCE_ALPHA32F_ARB},
    {IMGBIT_RGBA16, GL_RGBA16},
    {IMGBIT_ONECOMP16F, GL_R16F, GL_ALPHA16F_ARB},
    {IMGBIT_ONECOMP32F, GL_R32F, GL_ALPHA32F_ARB},
};

constexpr FormatRow BLOCK_FORMATS[] = {
    {IMGBIT_BC1, GL_COMPRESSED_RGB_S3TC_DXT1_EXT},
    {IMGBIT_BC2, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
    {IMGBIT_BC3, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
    {IMGBIT_BC4, GL_COMPRESSED_RED_RGTC1, GL_COMPRESSED_RGB_S3TC_DXT1_EXT},
    {IMGBIT_BC5, GL_COMPRESSED_RG_RGTC2, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
};

constexpr GLenum FORMATS_WITH_ALPHA[] = {
    GL_RGBA,
    GL_RGBA8,
    GL_RGBA16,
    GL_RGBA16F,
    GL_RGBA32F,
    GL_RGBA32UI,
    GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
    GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
};

const FormatRow* FindRow(std::span<const FormatRow> rows, int bits)
{
    const auto row = std::ranges::find_if(rows, [bits](const FormatRow& candidate) { return bits & candidate.bit; });
    // Points into one of the constant tables, so it stays valid after the span is gone.
    return row == rows.end() ? nullptr : &*row;
}

TextureFormat FloatFormat(const image_t& image, const FormatRow& row)
{
    if (!glConfig2.floatTextures) {
        Log::Warn("floating point image '%s' cannot be loaded", image.name);
        return {GL_RGBA8};
    }
    return {glConfig2.rgTextures ? row.format : row.fallback};
}

TextureFormat IntegerFormat(const image_t& image)
{
    if (!glConfig2.integerTextures) {
        Log::Warn("integer image '%s' cannot be loaded\n", image.name);
    }
    // GL accepts texels for an integer format only with an _INTEGER pixel format; plain GL_RGBA
    // would be an error.
    return {GL_RGBA32UI, GL_RGBA_INTEGER};
}

TextureFormat BlockFormat(const image_t& image, const FormatRow& row)
{
    if (glConfig.compressionKind != TC_S3TC && !GLEW_EXT_texture_compression_dxt1) {
        return R_RefuseCompressedImage(image);
    }
    // GL_NONE is what makes IsCompressed true and sends the image to the block upload. BC5 and BC3
    // blocks have the same size, so the conversion leaves the level sizes unchanged.
    return {.internalFormat = glConfig2.rgtcCompression ? row.format : row.fallback,
            .pixelFormat = GL_NONE,
            .convertBC5 = row.bit == IMGBIT_BC5 && !glConfig2.rgtcCompression};
}

} // namespace

TextureFormat R_ChooseTextureFormat(const image_t& image)
{
    if (const FormatRow* row = FindRow(DEPTH_FORMATS, image.bits)) {
        return {row->format, GL_DEPTH_COMPONENT};
    }
    if (image.bits & IMGBIT_DEPTH24_STENCIL8) {
        return {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
    }
    if (const FormatRow* row = FindRow(FLOAT_FORMATS, image.bits)) {
        return FloatFormat(image, *row);
    }
    if (image.bits & IMGBIT_RGBA32UI) {
        return IntegerFormat(image);
    }
    if (const FormatRow* row = FindRow(BLOCK_FORMATS, image.bits)) {
        return BlockFormat(image, *row);
    }
    // Only this case is plain, which lets the upload choose GL_RGB8 for opaque texels.
    return {.internalFormat = GL_RGBA8, .plain = true};
}

TextureFormat R_RefuseCompressedImage(const image_t& image)
{
    Log::Warn("compressed image '%s' cannot be loaded", image.name);
    return {GL_RGBA8};
}

bool R_FormatHasAlpha(GLenum internalFormat)
{
    return std::ranges::find(FORMATS_WITH_ALPHA, internalFormat) != std::end(FORMATS_WITH_ALPHA);
}
