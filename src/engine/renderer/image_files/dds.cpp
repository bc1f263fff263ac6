// DDS files: compressed 2D textures with their levels, and the first level of 32-bit ones.
#include "renderer/image_files/formats.h"

#include "renderer/image_files/container.h"
#include "renderer/tr_common/globals/ref_file.h"

namespace {

// Turns the bytes of a DDS file into a DecodedImage. LoadDDS holds the file open while a DdsFile
// reads the header, and Decode then runs three checks, of the header, the shape and the pixel
// format, before it trusts a number from it. Decode next takes the bytes of the levels it keeps as
// spans into the file, and allocates and copies last. A failed check warns and gives an image
// without pixels, while a read past the end throws Util::OutOfBounds, which LoadDDS turns into a
// warning.
struct DdsHeader {
    char magic[4];
    uint32_t dwSize;
    uint32_t dwFlags;
    uint32_t dwHeight;
    uint32_t dwWidth;
    uint32_t dwPitchOrLinearSize;
    uint32_t dwDepth;
    uint32_t dwMipMapCount;
    uint32_t dwReserved1[11];
    struct {
        uint32_t dwSize;
        uint32_t dwFlags;
        uint32_t dwFourCC;
        uint32_t dwRGBBitCount;
        uint32_t channelMasks[4]; // not read: texels are taken as red, green, blue, alpha
    } pixelFormat;
    uint32_t dwCaps;
    uint32_t dwCaps2;
    uint32_t dwReserved2[3];
};
// The header is read straight over this struct, so its layout must match the file byte for byte: 4
// + 7 × 4 + 11 × 4 = 76 bytes come before pixelFormat, whose 32 bytes and dwCaps put dwCaps2 at
// 112.
static_assert(sizeof(DdsHeader) == 128 && offsetof(DdsHeader, pixelFormat) == 76 &&
              offsetof(DdsHeader, dwCaps2) == 112);

constexpr uint32_t FLAG_MIP_COUNT = 0x20000;
constexpr uint32_t FLAG_DEPTH = 0x800000;
constexpr uint32_t PIXELS_FOUR_CC = 0x4;
constexpr uint32_t PIXELS_RGB = 0x40;
constexpr uint32_t CAPS2_CUBE_MAP = 0x200;
constexpr uint32_t CAPS2_VOLUME = 0x200000;
constexpr uint32_t MAX_LAYERS = 256;

// 0 for a code that is not supported.
int CompressionBit(uint32_t fourCC)
{
    constexpr std::pair<std::string_view, int> BITS[] = {
        {"DXT1", IMGBIT_BC1}, {"DXT3", IMGBIT_BC2}, {"DXT5", IMGBIT_BC3}, {"ATI1", IMGBIT_BC4},
        {"BC4U", IMGBIT_BC4}, {"ATI2", IMGBIT_BC5}, {"BC5U", IMGBIT_BC5},
    };
    // Both sides are four characters loaded as one uint32_t, so no code has to be spelled out as a
    // number.
    for (const auto& [code, bit] : BITS) {
        if (Util::ByteReader(code).At<uint32_t>(0) == fourCC) {
            return bit;
        }
    }
    return 0;
}

// Zero passes, and is refused later as a size.
bool IsPowerOfTwo(uint32_t value)
{
    // Taking away 1 flips the lowest set bit and those below it, so a single bit leaves nothing in
    // common: 8 & 7 is 0, but 6 & 5 is 4.
    return (value & (value - 1)) == 0;
}

class DdsFile {
public:
    // The header is read through reader, so reader must stay declared before header. A file
    // shorter than the header throws here, before Decode runs.
    DdsFile(const std::string& path, Util::ByteSpan bytes) : path(path), reader(bytes), header(reader.Read<DdsHeader>())
    {
    }

    DecodedImage Decode()
    {
        if (!CheckHeader() || !CheckShape() || !CheckPixelFormat()) {
            return {};
        }
        const int bits = IsCompressed() ? CompressionBit(header.pixelFormat.dwFourCC) : 0;
        std::vector<Util::ByteSpan> levels;
        // MipCount() is at most 16 by now, which also keeps the shift by level in
        // ContainerLevelSize below 32 bits.
        for (uint32_t level = 0; level < (IsCompressed() ? MipCount() : 1); level++) {
            levels.push_back(reader.ReadBytes(ContainerLevelSize(bits, header.dwWidth, header.dwHeight, level)));
        }

        // No caller takes a DDS file with layers; it has only to learn that there are some.
        DecodedImage image = FillImage(
            DecodedImage::Allocate(path, header.dwWidth, header.dwHeight, bits, static_cast<int>(levels.size())),
            levels);
        // Only uncompressed files get here with layers, so pixels holds one pointer, and every
        // layer is made to share it. The cast passes a copy of that pointer, since assign must not
        // be given a reference into the vector it overwrites.
        if (image && LayerCount() > 0) {
            image.layerCount = static_cast<int>(LayerCount());
            image.pixels.assign(LayerCount(), static_cast<uint8_t*>(image.pixels.front()));
        }
        return image;
    }

private:
    bool IsCompressed() const { return header.pixelFormat.dwFlags & PIXELS_FOUR_CC; }
    bool IsCube() const { return header.dwCaps2 & CAPS2_CUBE_MAP; }
    bool IsVolume() const { return (header.dwCaps2 & CAPS2_VOLUME) && (header.dwFlags & FLAG_DEPTH); }
    // At least 1: the count is ignored without its flag, and a flagged 0 counts as 1.
    uint32_t MipCount() const { return header.dwFlags & FLAG_MIP_COUNT ? std::max(header.dwMipMapCount, 1u) : 1; }
    // A cube map has its six faces whatever dwDepth says. A result of 0 means a plain 2D image.
    uint32_t LayerCount() const { return IsCube() ? CUBE_FACES : IsVolume() ? header.dwDepth : 0; }

    bool CheckHeader() const
    {
        // The stored size leaves out the magic, so it has to be 128 - 4 = 124.
        const bool sizesFit = header.dwSize == sizeof(header) - sizeof(header.magic) &&
                              header.pixelFormat.dwSize == sizeof(header.pixelFormat);
        return CheckImage(Util::FieldText(header.magic) == "DDS ", "DDS image '%s' has invalid DDS id", path) &&
               CheckImage(sizesFit, "DDS image '%s' has invalid DDS header", path) &&
               CheckImage(MipCount() <= MAX_CONTAINER_LEVELS, "DDS image '%s' has too many mip levels (%d > %d)", path,
                          MipCount(), MAX_CONTAINER_LEVELS);
    }

    bool CheckShape() const
    {
        const uint32_t width = header.dwWidth;
        const uint32_t height = header.dwHeight;
        const bool sidesFit = IsPowerOfTwo(width) && IsPowerOfTwo(height);
        if (IsCube()) {
            return CheckImage(width == height, "DDS image '%s' is cube map and height (%d) != width (%d)", path, height,
                              width) &&
                   CheckImage(sidesFit, "DDS image '%s' is cube map and width (%d) is not power of two", path, width);
        }
        // The cap on layers bounds the list of pointers that Decode builds from dwDepth.
        if (IsVolume()) {
            const uint32_t layers = LayerCount();
            return CheckImage(layers <= MAX_LAYERS, "DDS image '%s' is volume and has too many layers (%d > %d)", path,
                              layers, MAX_LAYERS) &&
                   CheckImage(sidesFit && IsPowerOfTwo(layers),
                              "DDS image '%s' is volume and it's values are not power of two: width (%d), height (%d), "
                              "layers (%d)",
                              path, width, height, layers);
        }
        // Uncompressed 2D images may have any sides: 300×200 passes as RGBA but not as DXT1.
        return CheckImage(
            sidesFit || !IsCompressed(),
            "DDS image '%s' is 2D compressed texture and it's values are not power of two: width (%d), height (%d)",
            path, width, height);
    }

    bool CheckPixelFormat() const
    {
        const auto& format = header.pixelFormat;
        if (IsCompressed()) {
            // LayerCount() is 6 for a cube map, so compressed cube maps are refused here too.
            return CheckImage(LayerCount() == 0, "DDS image '%s' is unsupported compressed volume texture", path) &&
                   CheckImage(CompressionBit(format.dwFourCC),
                              "DDS image '%s' is compressed, but FOURCC 0x%08x is unsupported", path, format.dwFourCC);
        }
        return CheckImage(format.dwFlags & PIXELS_RGB,
                          "DDS image '%s' is not compressed and has unsupported image type", path) &&
               CheckImage(format.dwRGBBitCount == 8 * RGBA_TEXEL_SIZE,
                          "DDS image '%s' is not compressed, but RGB bit depth (%d) is unsupported", path,
                          format.dwRGBBitCount);
    }

    const std::string& path;
    Util::ByteReader reader;
    DdsHeader header;
};

} // namespace

DecodedImage LoadDDS(const std::string& path, uint8_t)
{
    // Declared outside the try block, since DdsFile and its spans point into these bytes until the
    // pixels are copied.
    const RefFile file(path);
    try {
        return file ? DdsFile(path, file.Bytes()).Decode() : DecodedImage{};
    } catch (const Util::OutOfBounds&) {
        Log::Warn("DDS image '%s' is truncated", path);
        return {};
    }
}
