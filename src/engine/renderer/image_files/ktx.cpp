// Reads KTX files: 2D textures and cube maps, RGBA8 or compressed, in either byte order.
#include "renderer/image_files/formats.h"

#include "renderer/image_files/container.h"
#include "renderer/image_files/ktx.h"
#include "renderer/tr_common/globals/ref_file.h"

#include <GL/glew.h>

#include <optional>

namespace {

// Decodes a KTX file in one forward pass over its bytes. LoadKTX opens the file and hands it to a
// KtxFile, whose ReadHeader finds the byte order first, as every later word depends on it. Decode
// checks the header, skips the key and value data, and collects a span for each face of each level
// before FillImage copies them into a new allocation. Failed checks warn and give no pixels; reads
// past the end throw, and LoadKTX catches that.
std::optional<int> CompressionBit(uint32_t internalFormat)
{
    constexpr std::pair<uint32_t, int> BITS[] = {
        {GL_RGBA8, 0},
        {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, IMGBIT_BC1},
        {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, IMGBIT_BC2},
        {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, IMGBIT_BC3},
        {GL_COMPRESSED_RED_RGTC1, IMGBIT_BC4},
        {GL_COMPRESSED_RG_RGTC2, IMGBIT_BC5},
    };
    for (const auto& [format, bit] : BITS) {
        if (format == internalFormat) {
            return bit;
        }
    }
    // Not 0, which already stands for GL_RGBA8, a supported format without compression.
    return std::nullopt;
}

class KtxFile {
public:
    KtxFile(const std::string& path, Util::ByteSpan bytes) : path(path), reader(bytes) {}

    DecodedImage Decode()
    {
        // The order matters: CheckHeader needs the words that ReadHeader stores. The strict
        // comparison keeps the skip inside the file and leaves at least a byte after it.
        if (!ReadHeader() || !CheckHeader() ||
            !CheckImage(header.bytesOfKeyValueData < reader.Remaining(),
                        "KTX image '%s' has bad bytesOfKeyValueData or texture data", path)) {
            return {};
        }
        reader.Skip(header.bytesOfKeyValueData);

        // Safe to dereference, since CheckHeader refuses a format that has no value here.
        const int bits = *CompressionBit(header.glInternalFormat);
        const uint32_t levelCount = std::max(header.numberOfMipmapLevels, 1u);
        std::vector<Util::ByteSpan> faces;
        for (uint32_t level = 0; level < levelCount; level++) {
            // The stored size is that of one face, so a cube map has six pieces of this size after
            // a single word.
            const int64_t imageSize = ReadWord();
            const int64_t neededSize = ContainerLevelSize(bits, header.pixelWidth, header.pixelHeight, level);
            for (uint32_t face = 0; face < header.numberOfFaces; face++) {
                // Reading the padded size moves on to the next piece, and first() drops the
                // padding. The file's own size decides how far to move, the computed one how much
                // to copy: a 4×4 RGBA8 face needs 64 bytes, so of a stored 80 the last 16 are
                // ignored, and a stored 60 is refused as out of bounds.
                const Util::ByteSpan stored = reader.ReadBytes(KtxPadded(imageSize)).first(imageSize);
                // Faces follow each other within a level, as the pointers of DecodedImage do: face
                // 2 of level 1 in a cube map is entry 1 × 6 + 2 = 8 in both.
                faces.push_back(Util::ByteReader(stored).Bytes(0, neededSize));
            }
        }
        return FillImage(DecodedImage::Allocate(path, header.pixelWidth, header.pixelHeight, bits,
                                                static_cast<int>(levelCount),
                                                header.numberOfFaces == CUBE_FACES ? CUBE_FACES : 0),
                         faces);
    }

private:
    uint32_t ReadWord()
    {
        const auto word = reader.Read<uint32_t>();
        // In a file of the other byte order a 1 arrives as 0x01000000, and the swap restores it.
        return swapped ? __builtin_bswap32(word) : word;
    }

    bool ReadHeader()
    {
        // The size is tested first, so that a short file gets this warning and not an exception.
        const bool isKtx = reader.Size() >= KTX_HEADER_SIZE &&
                           reader.Read<std::remove_const_t<decltype(KTX_IDENTIFIER)>>() == KTX_IDENTIFIER;
        if (!CheckImage(isKtx, "KTX image '%s' has an invalid format", path)) {
            return false;
        }
        // Read while swapped is still false, so the word arrives as stored and can be compared
        // with both known values.
        const uint32_t endianness = ReadWord();
        swapped = endianness == KTX_SWAPPED_ORDER;

        std::array<uint32_t, sizeof(KtxHeader) / sizeof(uint32_t)> words;
        std::generate(words.begin(), words.end(), [this] { return ReadWord(); });
        header = std::bit_cast<KtxHeader>(words);
        // An unknown order is refused only after header is filled, but Decode stops before using
        // it.
        return CheckImage(swapped || endianness == KTX_NATIVE_ORDER, "KTX image '%s' has unknown endianness value '%d'",
                          path, endianness);
    }

    bool CheckHeader() const
    {
        // Only header and size words are ever swapped. A type size of 1 means texel data made of
        // single bytes, which can be copied as it is in either order.
        return CheckImage(header.glTypeSize == 1, "KTX image '%s' isn't supported. Header glTypeSize '%d' should be 1",
                          path, header.glTypeSize) &&
               CheckImage(header.numberOfArrayElements == 0,
                          "KTX image '%s' isn't supported. Header numberOfArrayElements '%d' should be 0", path,
                          header.numberOfArrayElements) &&
               CheckImage(header.numberOfFaces == 1 || header.numberOfFaces == CUBE_FACES,
                          "KTX image '%s' isn't supported. Header numberOfFaces '%d' should be 1 or 6", path,
                          header.numberOfFaces) &&
               CheckImage(header.numberOfMipmapLevels <= MAX_CONTAINER_LEVELS,
                          "KTX image '%s' isn't supported. Header numberOfMipmapLevels is too large ('%d' > '%d')",
                          path, header.numberOfMipmapLevels, MAX_CONTAINER_LEVELS) &&
               CheckImage(
                   header.pixelWidth != 0 && header.pixelHeight != 0,
                   "KTX image '%s' isn't supported. Header pixelWidth '%d' and pixelHeight '%d' should be nonzero",
                   path, header.pixelWidth, header.pixelHeight) &&
               CheckImage(header.pixelDepth == 0, "KTX image '%s' isn't supported. Header pixelDepth '%d' should be 0",
                          path, header.pixelDepth) &&
               CheckImage(CompressionBit(header.glInternalFormat).has_value(),
                          "KTX image '%s' has unsupported glInternalFormat value '%d'", path, header.glInternalFormat);
    }

    const std::string& path;
    Util::ByteReader reader;
    bool swapped = false;
    KtxHeader header{};
};

} // namespace

DecodedImage LoadKTX(const std::string& path, uint8_t)
{
    // Must outlive the KtxFile, whose spans refer to these bytes; the returned image has its own
    // storage.
    const RefFile file(path);
    try {
        return file ? KtxFile(path, file.Bytes()).Decode() : DecodedImage{};
    } catch (const Util::OutOfBounds&) {
        Log::Warn("KTX image '%s' has bad header or texture data", path);
        return {};
    }
}
