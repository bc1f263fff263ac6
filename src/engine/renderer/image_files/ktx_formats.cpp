// The table of internal formats that can be exported.
#include "renderer/image_files/ktx_formats.h"

#include <algorithm>
#include <array>

namespace {

// A pixel format, and the components that it transfers.
struct Channels {
    // Passed to glGetTexImage and stored as the header's glFormat.
    GLenum format;
    // Stored as glBaseInternalFormat; it differs from the format above for integer textures.
    GLenum baseFormat;
    // Multiplies the component size in Plain; Packed ignores it.
    uint32_t count;
};

constexpr Channels RGBA{GL_RGBA, GL_RGBA, 4};
constexpr Channels RGB{GL_RGB, GL_RGB, 3};
constexpr Channels RG{GL_RG, GL_RG, 2};
constexpr Channels RED{GL_RED, GL_RED, 1};
// Integer textures must be read with the _INTEGER formats, as OpenGL does not convert between
// integer and other colour data. The base format has no such variant, so it stays GL_RED, GL_RG
// and so on.
constexpr Channels RED_INTEGER{GL_RED_INTEGER, GL_RED, 1};
constexpr Channels RG_INTEGER{GL_RG_INTEGER, GL_RG, 2};
constexpr Channels RGB_INTEGER{GL_RGB_INTEGER, GL_RGB, 3};
constexpr Channels RGBA_INTEGER{GL_RGBA_INTEGER, GL_RGBA, 4};
constexpr Channels ALPHA{GL_ALPHA, GL_ALPHA, 1};
constexpr Channels LUMINANCE{GL_LUMINANCE, GL_LUMINANCE, 1};
constexpr Channels LUMINANCE_ALPHA{GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, 2};
constexpr Channels DEPTH_COMPONENT{GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, 1};
constexpr Channels STENCIL_INDEX{GL_STENCIL_INDEX, GL_STENCIL_INDEX, 1};

// Describes texels that store each component separately. Component must have the size of the
// OpenGL type, because both sizes come from it: UShorts(RGB) gives a typeSize of 2 and a texelSize
// of 2 * 3 = 6.
template <GLenum Type, typename Component>
constexpr KtxPixelFormat Plain(Channels channels)
{
    return {Type, channels.format, channels.baseFormat, sizeof(Component),
            uint32_t{sizeof(Component)} * channels.count};
}

// These name instantiations of Plain, so that a table row states its type once and the OpenGL type
// and the C++ type cannot be paired wrongly there.
constexpr auto UBytes = Plain<GL_UNSIGNED_BYTE, uint8_t>;
constexpr auto Bytes = Plain<GL_BYTE, int8_t>;
constexpr auto UShorts = Plain<GL_UNSIGNED_SHORT, uint16_t>;
constexpr auto Shorts = Plain<GL_SHORT, int16_t>;
constexpr auto UInts = Plain<GL_UNSIGNED_INT, uint32_t>;
constexpr auto Ints = Plain<GL_INT, int32_t>;
constexpr auto Floats = Plain<GL_FLOAT, float>;

// Describes texels whose components share one word. The word is both the type and the texel, so
// GL_UNSIGNED_SHORT_5_6_5 has 2 for both sizes although RGB has three components.
constexpr KtxPixelFormat Packed(Channels channels, GLenum type, uint32_t size)
{
    return {type, channels.format, channels.baseFormat, size, size};
}

// The zero texelSize is what makes AppendLevel ask for the compressed size and read the blocks
// unconverted. KTX wants a type and format of 0 here, and a type size of 1, as there are no words
// to swap.
constexpr KtxPixelFormat Compressed(GLenum baseFormat)
{
    return {0, 0, baseFormat, 1, 0};
}

// One way of reading back, shared by the internal formats listed with it.
struct Row {
    KtxPixelFormat format;
    // The first row of the table fills all seven places, so an eighth format there needs a larger
    // array.
    std::array<GLenum, 7> internalFormats; // padded with zeros
};

// The layout read back need not be the one stored, as glGetTexImage converts: GL_RGB5 arrives as
// three bytes and GL_RGBA16F as four floats, 16 bytes a texel. The depth-stencil rows are written
// out in full; GL_DEPTH32F_STENCIL8 has 4-byte words but 8-byte texels, which Packed cannot
// express. Lookup takes the first match, so a format listed twice would use its earlier row.
constexpr Row FORMATS[] = {
    {UBytes(RGBA), {GL_RGB8, GL_RGBA8, GL_SRGB8, GL_SRGB8_ALPHA8, GL_RGB8_SNORM, GL_RGBA8_SNORM, GL_RGBA2}},
    {UShorts(RGBA), {GL_RGBA12, GL_RGBA16}},
    {Shorts(RGBA), {GL_RGBA16_SNORM}},
    {Floats(RGBA), {GL_RGBA16F, GL_RGBA32F}},
    {UBytes(RGB), {GL_RGB4, GL_RGB5}},
    {UShorts(RGB), {GL_RGB10, GL_RGB12, GL_RGB16}},
    {Shorts(RGB), {GL_RGB16_SNORM}},
    {Floats(RGB), {GL_RGB16F, GL_RGB32F}},
    {UBytes(RG), {GL_RG8}},
    {Bytes(RG), {GL_RG8_SNORM}},
    {UShorts(RG), {GL_RG16}},
    {Shorts(RG), {GL_RG16_SNORM}},
    {Floats(RG), {GL_RG16F, GL_RG32F}},
    {UBytes(RED), {GL_R8}},
    {Bytes(RED), {GL_R8_SNORM}},
    {UShorts(RED), {GL_R16}},
    {Shorts(RED), {GL_R16_SNORM}},
    {Floats(RED), {GL_R16F, GL_R32F}},
    {UBytes(RED_INTEGER), {GL_R8UI}},
    {Bytes(RED_INTEGER), {GL_R8I}},
    {UShorts(RED_INTEGER), {GL_R16UI}},
    {Shorts(RED_INTEGER), {GL_R16I}},
    {UInts(RED_INTEGER), {GL_R32UI}},
    {Ints(RED_INTEGER), {GL_R32I}},
    {UBytes(RG_INTEGER), {GL_RG8UI}},
    {Bytes(RG_INTEGER), {GL_RG8I}},
    {UShorts(RG_INTEGER), {GL_RG16UI}},
    {Shorts(RG_INTEGER), {GL_RG16I}},
    {UInts(RG_INTEGER), {GL_RG32UI}},
    {Ints(RG_INTEGER), {GL_RG32I}},
    {UBytes(RGB_INTEGER), {GL_RGB8UI}},
    {Bytes(RGB_INTEGER), {GL_RGB8I}},
    {UShorts(RGB_INTEGER), {GL_RGB16UI}},
    {Shorts(RGB_INTEGER), {GL_RGB16I}},
    {UInts(RGB_INTEGER), {GL_RGB32UI}},
    {Ints(RGB_INTEGER), {GL_RGB32I}},
    {UBytes(RGBA_INTEGER), {GL_RGBA8UI}},
    {Bytes(RGBA_INTEGER), {GL_RGBA8I}},
    {UShorts(RGBA_INTEGER), {GL_RGBA16UI}},
    {Shorts(RGBA_INTEGER), {GL_RGBA16I}},
    {UInts(RGBA_INTEGER), {GL_RGBA32UI}},
    {Ints(RGBA_INTEGER), {GL_RGBA32I}},
    {UBytes(ALPHA), {GL_ALPHA4, GL_ALPHA8}},
    {UShorts(ALPHA), {GL_ALPHA12, GL_ALPHA16}},
    {UBytes(LUMINANCE), {GL_LUMINANCE4, GL_LUMINANCE8, GL_SLUMINANCE8, GL_INTENSITY4, GL_INTENSITY8}},
    {UShorts(LUMINANCE), {GL_LUMINANCE12, GL_LUMINANCE16, GL_INTENSITY12, GL_INTENSITY16}},
    {UBytes(LUMINANCE_ALPHA),
     {GL_LUMINANCE4_ALPHA4, GL_LUMINANCE6_ALPHA2, GL_LUMINANCE8_ALPHA8, GL_SLUMINANCE8_ALPHA8}},
    {UShorts(LUMINANCE_ALPHA), {GL_LUMINANCE12_ALPHA4, GL_LUMINANCE12_ALPHA12, GL_LUMINANCE16_ALPHA16}},
    {UShorts(DEPTH_COMPONENT), {GL_DEPTH_COMPONENT16}},
    {UInts(DEPTH_COMPONENT), {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT32}},
    {Floats(DEPTH_COMPONENT), {GL_DEPTH_COMPONENT32F}},
    {UBytes(STENCIL_INDEX), {GL_STENCIL_INDEX8}},
    {Packed(RGB, GL_UNSIGNED_BYTE_3_3_2, 1), {GL_R3_G3_B2}},
    {Packed(RGB, GL_UNSIGNED_SHORT_5_6_5, 2), {GL_RGB565}},
    {Packed(RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, 4), {GL_R11F_G11F_B10F}},
    {Packed(RGB, GL_UNSIGNED_INT_5_9_9_9_REV, 4), {GL_RGB9_E5}},
    {Packed(RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2), {GL_RGBA4}},
    {Packed(RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2), {GL_RGB5_A1}},
    {Packed(RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, 4), {GL_RGB10_A2}},
    {Packed(RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV, 4), {GL_RGB10_A2UI}},
    {{GL_UNSIGNED_INT_24_8, GL_DEPTH_STENCIL, GL_DEPTH_STENCIL, 4, 4}, {GL_DEPTH24_STENCIL8}},
    {{GL_FLOAT_32_UNSIGNED_INT_24_8_REV, GL_DEPTH_STENCIL, GL_DEPTH_STENCIL, 4, 8}, {GL_DEPTH32F_STENCIL8}},
    {Compressed(GL_RGB), {GL_COMPRESSED_RGB_S3TC_DXT1_EXT}},
    {Compressed(GL_RGBA),
     {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT}},
    {Compressed(GL_RED), {GL_COMPRESSED_RED_RGTC1, GL_COMPRESSED_SIGNED_RED_RGTC1}},
    {Compressed(GL_RG), {GL_COMPRESSED_RG_RGTC2, GL_COMPRESSED_SIGNED_RG_RGTC2}},
};

} // namespace

// Searches the rows in order. An empty result is the normal answer for a format without a row, and
// SaveImageKTX then warns and writes nothing.
std::optional<KtxPixelFormat> R_KtxPixelFormat(GLenum internalFormat)
{
    for (const auto& [format, internalFormats] : FORMATS) {
        // Zero has to be excluded, because it would match the padding: the row for GL_R8 alone
        // holds six zeros.
        if (internalFormat != 0 && std::count(internalFormats.begin(), internalFormats.end(), internalFormat) > 0) {
            return format;
        }
    }
    return std::nullopt;
}
