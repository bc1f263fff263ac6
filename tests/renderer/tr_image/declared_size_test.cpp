// A file too short for the size that its header declares is refused before its pixels are allocated; a real file,
// however compressible, is not.
#include "core/scope_guard.h"
#include "renderer/image_files/formats.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_image/image_test_support.h"
#include "renderer/tr_image/lookup.h"
#include "support/crn_encoder.h"
#include "support/drop.h"
#include "support/renderer_test.h"

#include <GL/glew.h>

using namespace Support;
using testing::HasSubstr;

namespace {

constexpr int FLAT_SIDE = 4096; // as pillow.py writes them
constexpr Pixel FLAT_COLOUR = {40, 120, 200, 255};
constexpr Pixel FLAT_GREY = {105, 105, 105, 255}; // its luminance

// The largest block that the readers asked for during the last Load.
size_t largestBlock = 0;

std::string BigEndian(uint32_t value, int size)
{
    std::string bytes;
    for (int i = size - 1; i >= 0; i--) {
        bytes += static_cast<char>(value >> 8 * i);
    }
    return bytes;
}

std::string LittleEndian(std::initializer_list<uint32_t> words)
{
    std::string bytes;
    for (const uint32_t word : words) {
        bytes.append(reinterpret_cast<const char*>(&word), sizeof(word));
    }
    return bytes;
}

uint32_t Crc32(std::string_view bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; bit++) {
            crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
        }
    }
    return ~crc;
}

// The PNG with its header chunk declaring these sides, and interlaced or not; the header's checksum is made right.
std::string PngDeclaring(std::string png, uint32_t width, uint32_t height, bool interlaced = false)
{
    constexpr size_t HEADER_TYPE = 12;
    constexpr size_t HEADER_DATA = 16;
    constexpr size_t HEADER_DATA_SIZE = 13;
    constexpr size_t INTERLACE = HEADER_DATA + 12;
    png.replace(HEADER_DATA, 8, BigEndian(width, 4) + BigEndian(height, 4));
    png[INTERLACE] = interlaced;
    png.replace(HEADER_DATA + HEADER_DATA_SIZE, 4, BigEndian(Crc32(png.substr(HEADER_TYPE, 4 + HEADER_DATA_SIZE)), 4));
    return png;
}

// The JPEG with its frame header, sequential or progressive, declaring these sides.
std::string JpegDeclaring(std::string jpeg, uint32_t width, uint32_t height)
{
    size_t frame = jpeg.find("\xFF\xC0");
    if (frame == jpeg.npos) {
        frame = jpeg.find("\xFF\xC2");
    }
    EXPECT_NE(frame, jpeg.npos);
    return jpeg.replace(frame + 5, 4, BigEndian(height, 2) + BigEndian(width, 2));
}

// A run-length TGA of 24-bit texels declaring these sides, followed by these packets.
std::string RunLengthTga(uint16_t width, uint16_t height, std::string_view packets)
{
    using namespace std::string_literals;
    return "\0\0\x0A\0\0\0\0\0\0\0\0\0"s + std::string(reinterpret_cast<const char*>(&width), 2) +
           std::string(reinterpret_cast<const char*>(&height), 2) + "\x18\0"s + std::string(packets);
}

std::string DxtDds(uint32_t width, uint32_t height, size_t dataSize)
{
    constexpr uint32_t FOUR_CC_DXT1 = 0x31545844;
    return "DDS " + LittleEndian({124, 0x1007, height, width, 0, 0, 1}) + std::string(11 * 4, '\0') +
           LittleEndian({32, 0x4, FOUR_CC_DXT1, 0, 0, 0, 0, 0}) + LittleEndian({0x1000, 0, 0, 0, 0}) +
           std::string(dataSize, '\0');
}

std::string Rgba8Ktx(uint32_t width, uint32_t height, uint32_t imageSize)
{
    return "\xABKTX 11\xBB\r\n\x1A\n" +
           LittleEndian({0x04030201, GL_UNSIGNED_BYTE, 1, GL_RGBA, GL_RGBA8, GL_RGBA, width, height, 0, 0, 1, 1, 0}) +
           LittleEndian({imageSize}) + std::string(imageSize, '\0');
}

std::string CrnDeclaring(std::string crn, uint16_t width, uint16_t height)
{
    constexpr size_t SIDES = 12;
    crn.replace(SIDES, 4, BigEndian(width, 2) + BigEndian(height, 2));
    SealCrn(crn);
    return crn;
}

// The CRN declaring these sides, with its levels at these offsets, one for each level that it has.
std::string CrnWithLevelsAt(std::string crn, uint16_t side, std::initializer_list<uint32_t> offsets)
{
    constexpr size_t LEVEL_OFFSETS = 70;
    size_t field = LEVEL_OFFSETS;
    for (const uint32_t offset : offsets) {
        crn.replace(field, 4, BigEndian(offset, 4));
        field += 4;
    }
    return CrnDeclaring(crn, side, side);
}

class DeclaredSizes : public RendererTest {
protected:
    DecodedImage Load(const std::string& name, const std::string& content)
    {
        fs.Home().Write(name, content);
        const auto allocate = ri.CL_RefMalloc;
        ri.CL_RefMalloc = [](int size) {
            largestBlock = std::max(largestBlock, static_cast<size_t>(size));
            return std::calloc(size, 1);
        };
        const Util::ScopeGuard restore([&] { ri.CL_RefMalloc = allocate; });
        largestBlock = 0;
        return R_LoadImage(name);
    }
};

// A few kilobytes may declare a gigabyte of texels, within the cap on texels; the stream that the file holds cannot
// decode to that many.
TEST_F(DeclaredSizes, AFileTooShortForItsSizeIsRefusedBeforeItsPixelsAreAllocated)
{
    Start();
    const auto samples = PillowFiles("samples");
    const std::string dxt1Crn = CrnTexture::Random(crn::Format::DXT1, 8, 8, 1, 1).Encode();
    // Its levels of 4096 × 4096 would take 128 MB.
    const std::string cubeCrn = CrnTexture::Random(crn::Format::DXT5, 8, 8, 6, 4).Encode();
    constexpr uint32_t MB = 1 << 20;
    // DXT3 has no decoder, so however long its levels are, the file is refused.
    std::string dxt3Crn = CrnDeclaring(CrnTexture::Random(crn::Format::DXT3, 8, 8, 1, 1).Encode(), 4096, 4096);
    dxt3Crn.resize(dxt3Crn.size() + MB);
    const struct {
        const char* name;
        std::string content;
        const char* message;
    } cases[] = {
        {"rgba.png", PngDeclaring(samples.at("rgba.png"), 16384, 16384),
         "'rgba.png' is too short for 16384×16384: it has"},
        {"one_bit.png", PngDeclaring(samples.at("one_bit.png"), 16384, 16384), "'one_bit.png' is too short"},
        {"interlaced.png", PngDeclaring(samples.at("rgba.png"), 4096, 4096, true), "'interlaced.png' is too short"},
        {"colour.jpg", JpegDeclaring(samples.at("colour.jpg"), 8192, 8192), "'colour.jpg' is too short"},
        {"grey.jpg", JpegDeclaring(samples.at("grey.jpg"), 8192, 8192), "'grey.jpg' is too short"},
        {"progressive.jpeg", JpegDeclaring(samples.at("progressive.jpeg"), 16384, 16384),
         "'progressive.jpeg' is too short for 16384×16384"},
        {"block.dds", DxtDds(4096, 4096, 8), "DDS image 'block.dds' is truncated"},
        {"face.ktx", Rgba8Ktx(4096, 4096, 16), "KTX image 'face.ktx' has bad header or texture data"},
        {"level.crn", CrnDeclaring(dxt1Crn, 4096, 4096), "CRN image 'level.crn' is too short for level '0'"},
        {"beyond.crn", CrnWithLevelsAt(cubeCrn, 4096, {1 * MB, 2 * MB, 3 * MB, 4 * MB}),
         "CRN image 'beyond.crn' has bad level '0'"},
        {"decreasing.crn", CrnWithLevelsAt(cubeCrn, 4096, {4 * MB, 3 * MB, 2 * MB, 1 * MB}),
         "CRN image 'decreasing.crn' decompression failure for level '0'"},
        {"dxt3.crn", dxt3Crn, "CRN image 'dxt3.crn' has bad level '0'"},
    };
    for (const auto& [name, content, message] : cases) {
        EXPECT_FALSE(Load(name, content)) << name;
        EXPECT_THAT(log.Take(), HasSubstr(message));
        EXPECT_EQ(largestBlock, 0u) << name;
    }
}

// The bounds are close to what the best encodings reach: a real file of one colour, the smallest of its kind, is too
// short for twice its texels.
TEST_F(DeclaredSizes, ARealFileOfOneColourIsTooShortForTwiceItsRows)
{
    Start();
    const auto flat = PillowFiles("flat");
    const std::pair<const char*, std::string> cases[] = {
        {"rgba.png", PngDeclaring(flat.at("rgba.png"), FLAT_SIDE, 2 * FLAT_SIDE)},
        {"palette.png", PngDeclaring(flat.at("palette.png"), FLAT_SIDE, 2 * FLAT_SIDE)},
        {"interlaced.png", PngDeclaring(flat.at("interlaced.png"), FLAT_SIDE, 2 * FLAT_SIDE, true)},
        {"grey.jpg", JpegDeclaring(flat.at("grey.jpg"), FLAT_SIDE, 2 * FLAT_SIDE)},
        {"unsampled.jpg", JpegDeclaring(flat.at("unsampled.jpg"), FLAT_SIDE, 2 * FLAT_SIDE)},
        {"spectral.jpg", JpegDeclaring(flat.at("spectral.jpg"), FLAT_SIDE, 2 * FLAT_SIDE)},
        {"grey_spectral.jpg", JpegDeclaring(flat.at("grey_spectral.jpg"), FLAT_SIDE, 2 * FLAT_SIDE)},
    };
    for (const auto& [name, content] : cases) {
        EXPECT_FALSE(Load(name, content)) << name;
        EXPECT_THAT(log.Take(), HasSubstr("'" + std::string(name) + "' is too short"));
        EXPECT_EQ(largestBlock, 0u) << name;
    }
}

// TGA refuses a short file with the drop that it gives every damaged one.
TEST_F(DeclaredSizes, ATgaTooShortForItsPacketsDropsBeforeItsPixelsAreAllocated)
{
    Start();
    const std::pair<const char*, std::string> cases[] = {
        {"runs.tga", RunLengthTga(8192, 8192, "\xFF\x10\x20\x30")},
        {"none.tga", RunLengthTga(100, 1, "")},
        {"plain.tga", Picture::Filled(2, 2, RED).Tga().replace(12, 4, std::string("\0\x20\0\x20", 4))},
    };
    for (const auto& [name, content] : cases) {
        EXPECT_EQ(DropMessage([&, n = name, c = content] { Load(n, c); }),
                  "TGA image '" + std::string(name) + "' is truncated");
        EXPECT_EQ(largestBlock, 0u) << name;
    }
    EXPECT_TRUE(Load("one.tga", RunLengthTga(100, 1, "\xE3\x10\x20\x30")));
}

// Each is of one colour and as small as its encoder makes it, which for lossless WebP is a few dozen bytes.
TEST_F(DeclaredSizes, RealFilesOfOneColourAreAccepted)
{
    Start();
    const auto files = PillowFiles("flat");
    ASSERT_FALSE(files.empty());
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name + " of " + std::to_string(content.size()) + " bytes");
        const DecodedImage image = Load(name, content);
        ASSERT_TRUE(image);
        EXPECT_EQ(image.width, FLAT_SIDE);
        EXPECT_EQ(image.height, FLAT_SIDE);
        const auto lastRow = image.pixels[0] + R_ImageLevelSize(0, FLAT_SIDE, FLAT_SIDE - 1);
        const Pixel lastTexel = *reinterpret_cast<const Pixel*>(lastRow + (FLAT_SIDE - 1) * RGBA_TEXEL_SIZE);
        const bool isLossy = name.ends_with(".jpg") || name == "lossy.webp";
        EXPECT_THAT(lastTexel, IsNear(name == "one_bit.png"      ? WHITE
                                      : name.starts_with("grey") ? FLAT_GREY
                                                                 : FLAT_COLOUR,
                                      isLossy ? 8 : 0));
    }
    EXPECT_THAT(log.Take(), testing::Not(HasSubstr("too short")));

    // The test encoder spends more than a bit on most codes, but its texture of identical blocks is the smallest it
    // makes.
    CrnTexture flat = CrnTexture::Random(crn::Format::DXT5, 1024, 1024, 1, 1);
    flat.levels[0].assign(flat.levels[0].size(), '\x55');
    EXPECT_TRUE(Load("flat.crn", flat.Encode()));
}

} // namespace
