// TGA files: plain colour, plain grey and run-length colour are read; plain colour is written.
#include "renderer/image_files/formats.h"

#include "core/error.h"
#include "renderer/tr_common/globals/ref_file.h"

#include <array>
#include <climits>
#include <limits>

namespace {

// Converts between TGA files and rows of 8-bit texels. LoadTGA opens the file and hands its bytes
// to Decode, which checks the header, skips the ID field and compares the bytes left with the
// least the image can need before allocating it. TexelStream then yields RGBA texels in file
// order, advancing the same reader, while Decode picks the row each belongs to. Unsupported or
// truncated files end in Sys::Drop, whereas a file that cannot be opened gives an empty image.
// SaveTGA goes the other way in one pass, from RGB to an uncompressed file.
enum TgaImageType : uint8_t { TGA_COLOR = 2, TGA_GREY = 3, TGA_RUN_LENGTH_COLOR = 10 };

// Copied to and from the file as raw bytes, so the order and size of the fields are the file
// format itself.
struct TgaHeader {
    uint8_t idLength;
    uint8_t colorMapType;
    uint8_t imageType;
    // Kept as bytes: a 16-bit field at offset 3 would bring in padding and shift what follows.
    uint8_t colorMapDescription[5];
    uint16_t originX;
    uint16_t originY;
    uint16_t width;
    uint16_t height;
    uint8_t pixelBits;
    uint8_t descriptor;
};
static_assert(sizeof(TgaHeader) == 18 && offsetof(TgaHeader, width) == 12);

constexpr uint8_t DESCRIPTOR_TOP_FIRST = 0x20;
constexpr uint8_t PACKET_IS_RUN = 0x80;
constexpr uint8_t PACKET_LENGTH_MASK = 0x7F;
constexpr int MAX_PACKET_LENGTH = 128;
constexpr int GREY_BITS = 8;
constexpr int BGR_BITS = 24;
constexpr int BGRA_BITS = 32;

using Texel = std::array<uint8_t, RGBA_TEXEL_SIZE>;

// Decode relies on Sys::Drop not returning, and uses the header unchecked afterwards.
void CheckHeader(const std::string& path, const TgaHeader& header)
{
    if (header.imageType != TGA_COLOR && header.imageType != TGA_GREY && header.imageType != TGA_RUN_LENGTH_COLOR) {
        Sys::Drop("TGA image '%s' has unsupported image type (%d). Only type 2 (uncompressed RGB), 3 (gray), and 10 "
                  "(compressed RGB) TGA images supported",
                  path, header.imageType);
    }
    if (header.colorMapType != 0) {
        Sys::Drop("TGA image '%s' has color map and not supported", path);
    }
    const bool isColor = header.pixelBits == BGR_BITS || header.pixelBits == BGRA_BITS;
    // A grey image may pass with 24 or 32 bits, and is then read like a colour one.
    if (!isColor && header.imageType != TGA_GREY) {
        Sys::Drop("TGA image '%s' has unsupported pixel size (%d). Only 32 or 24 bit images supported (except gray "
                  "ones)",
                  path, header.pixelBits);
    }
    const size_t size = R_ImageLevelSize(0, header.width, header.height);
    if (size == 0 || size > std::numeric_limits<int32_t>::max()) {
        Sys::Drop("TGA image '%s' has an invalid image size", path);
    }
    // Only grey images get here without a colour depth, so this leaves them 8 bits.
    if (!isColor && header.pixelBits != GREY_BITS) {
        Sys::Drop("TGA image '%s' has illegal pixel_size (%d)", path, header.pixelBits);
    }
}

// Yields the file's texels one after the other. Packets run across the ends of rows.
class TexelStream {
public:
    TexelStream(Util::ByteReader& file, const TgaHeader& header, uint8_t alphaByte)
        : reader(file), pixelBits(header.pixelBits), runLength(header.imageType == TGA_RUN_LENGTH_COLOR),
          defaultAlpha(alphaByte)
    {
    }

    // The fewest bytes that can hold this many texels: for run lengths, a run of the longest length for each
    // MAX_PACKET_LENGTH texels or part of them.
    int64_t MinimumSize(int64_t texels) const
    {
        // Rounds up: 300 texels need 3 packets, which at 24 bits make 3 * (1 + 3) = 12 bytes,
        // against 900 without run lengths.
        const int64_t packets = (texels + MAX_PACKET_LENGTH - 1) / MAX_PACKET_LENGTH;
        return runLength ? packets * (1 + PixelSize()) : texels * PixelSize();
    }

    // Must be called once per texel in file order, since the packet state carries over between
    // calls.
    Texel Next()
    {
        if (!runLength) {
            return ReadTexel();
        }
        if (leftInPacket == 0) {
            const auto packet = reader.Read<uint8_t>();
            isRun = packet & PACKET_IS_RUN;
            // The length is stored less one: 0x82 is a run of 3 texels that repeats one stored
            // texel, and 0x02 is followed by 3 stored texels.
            leftInPacket = (packet & PACKET_LENGTH_MASK) + 1;
            current = ReadTexel();
        } else if (!isRun) {
            current = ReadTexel();
        }
        leftInPacket--;
        return current;
    }

private:
    int PixelSize() const { return pixelBits / CHAR_BIT; }

    Texel ReadTexel()
    {
        const Util::ByteSpan pixel = reader.ReadBytes(PixelSize());
        if (pixelBits == GREY_BITS) {
            return {pixel[0], pixel[0], pixel[0], defaultAlpha};
        }
        // The file stores blue first, so the first and third bytes change places.
        return {pixel[2], pixel[1], pixel[0], pixelBits == BGRA_BITS ? pixel[3] : defaultAlpha};
    }

    // Shared with Decode, and must outlive the stream.
    Util::ByteReader& reader;
    int pixelBits;
    bool runLength;
    uint8_t defaultAlpha;
    int leftInPacket = 0;
    bool isRun = false;
    Texel current{};
};

DecodedImage Decode(const std::string& path, Util::ByteReader reader, uint8_t alphaByte)
{
    const auto header = reader.Read<TgaHeader>();
    CheckHeader(path, header);
    // With colour maps refused, the texels start right after the ID field.
    reader.Skip(header.idLength);

    TexelStream texels(reader, header, alphaByte);
    // Checked before allocating, so that a tiny file cannot claim a huge image. The product needs
    // 64 bits, as 65535 * 65535 overflows an int. For run lengths this is only a lower bound, and
    // the data can still run out later.
    if (reader.Remaining() < texels.MinimumSize(int64_t{header.width} * header.height)) {
        throw Util::OutOfBounds();
    }
    DecodedImage image = DecodedImage::Allocate(path, header.width, header.height);
    for (int fileRow = 0; fileRow < image.height; fileRow++) {
        // Rows run from the bottom up unless the descriptor says otherwise: in an image of 4 rows,
        // file row 0 becomes row 3.
        const int row = (header.descriptor & DESCRIPTOR_TOP_FIRST) ? fileRow : image.height - 1 - fileRow;
        // The size of an image of this many rows is the offset at which the row starts.
        uint8_t* out = image.pixels[0] + R_ImageLevelSize(0, image.width, row);
        for (int column = 0; column < image.width; column++) {
            const Texel texel = texels.Next();
            out = std::copy(texel.begin(), texel.end(), out);
        }
    }
    return image;
}

} // namespace

DecodedImage LoadTGA(const std::string& path, uint8_t alphaByte)
{
    const RefFile file(path);
    if (!file) {
        return {};
    }
    try {
        return Decode(path, Util::ByteReader(file.Bytes()), alphaByte);
    } catch (const Util::OutOfBounds&) {
        Sys::Drop("TGA image '%s' is truncated", path);
    }
}

// Expects tightly packed RGB rows, bottom row first, because the descriptor stays 0. The sizes
// must fit 16 bits.
void SaveTGA(const std::string& path, std::span<const uint8_t> pixels, int width, int height)
{
    TgaHeader header{};
    header.imageType = TGA_COLOR;
    header.width = static_cast<uint16_t>(width);
    header.height = static_cast<uint16_t>(height);
    header.pixelBits = BGR_BITS;

    std::vector<uint8_t> file(sizeof(header) + pixels.size());
    std::memcpy(file.data(), &header, sizeof(header));
    for (size_t i = 0; i < pixels.size(); i += RGB_TEXEL_SIZE) {
        // Reverses each texel from RGB to the file's BGR; the pixel data must therefore be a whole
        // number of 3-byte texels.
        std::reverse_copy(&pixels[i], &pixels[i] + RGB_TEXEL_SIZE, &file[sizeof(header) + i]);
    }
    ri.FS_WriteFile(path.c_str(), file.data(), static_cast<int>(file.size()));
}
