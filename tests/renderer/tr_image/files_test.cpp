// Image files: their decoding, the choice among them, and cube maps.
#include "renderer/image_files/formats.h"
#include "renderer/tr_image/image_test_support.h"
#include "renderer/tr_image/lookup.h"
#include "renderer/tr_image/registry.h"
#include "support/drop.h"
#include "support/renderer_test.h"

#include <random>

using namespace Support;
using testing::HasSubstr;

namespace {

// Checks how image files become texels: that decoding agrees with Pillow, that damaged or
// oversized files are refused, which file a name selects, and how six files form a cube map. Tests
// of decoding write bytes to a new file in the home path and load that, while tests of selection
// pack their files with AddFiles before Start. Refusals come in two kinds, a warning with an empty
// image or a drop, which DropMessage catches and returns as text. These sides are those of the
// Pillow samples.
constexpr int SAMPLE_WIDTH = 37;
constexpr int SAMPLE_HEIGHT = 21;

// By file name, with the ".rgba" companions.
const std::map<std::string, std::string>& Samples()
{
    // Pillow runs once, at the first call; later tests share the map, so they copy a sample before
    // damaging it.
    static const auto samples = PillowFiles("samples");
    return samples;
}

std::string Tga(const Pixel& color, int width = 2, int height = 2)
{
    return Picture::Filled(width, height, color).Tga();
}

// A 4 x 4 image in DXT1, black.
std::string Dxt1Dds()
{
    std::string file = "DDS ";
    // Appends words in the host's byte order, which matches DDS on a little-endian machine.
    const auto add = [&](std::initializer_list<uint32_t> words) {
        for (const uint32_t word : words) {
            file.append(reinterpret_cast<const char*>(&word), sizeof(word));
        }
    };
    add({124, 0x1007, 4, 4, 0, 0, 1});
    add({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    add({32, 0x4, 0x31545844, 0, 0, 0, 0, 0});
    add({0x1000, 0, 0, 0, 0});
    // A single DXT1 block of eight bytes covers the 4 × 4 texels.
    return file + std::string(8, '\0');
}

class ImageFiles : public RendererTest {
protected:
    // Loads the content from a new file in the home path.
    DecodedImage Load(const std::string& extension, const std::string& content)
    {
        // The counter makes each name new within a test and also predictable, starting at image0;
        // some tests expect these names in the messages.
        const std::string name = "image" + std::to_string(fileCount++) + extension;
        fs.Home().Write(name, content);
        return R_LoadImage(name);
    }

    int fileCount = 0;
};

TEST_F(ImageFiles, DecodeAsPillowDecodesThem)
{
    Start();
    ASSERT_FALSE(Samples().empty());
    for (const auto& [name, content] : Samples()) {
        if (name.ends_with(".rgba")) {
            continue;
        }
        SCOPED_TRACE(name);
        const DecodedImage image = Load("." + name, content);
        ASSERT_TRUE(image);
        // The sides are asserted before PictureOf uses them to read the companion's bytes.
        ASSERT_EQ(image.width, SAMPLE_WIDTH);
        ASSERT_EQ(image.height, SAMPLE_HEIGHT);
        const Picture expected = PictureOf(Samples().at(name + ".rgba").data(), image.width, image.height);
        // The match is exact even for the lossy formats.
        EXPECT_TRUE(PictureOf(image.pixels[0], image.width, image.height).pixels == expected.pixels);
    }
}

TEST_F(ImageFiles, ATgaPacketRunsOnIntoTheRowAbove)
{
    Start();
    using namespace std::string_literals;
    // 0x82 is a run of three red texels and 0x85 one of six blue ones, stored as B, G, R. Rows
    // start at the bottom, so red fills the bottom row and the first texel above it, and one blue
    // texel completes the image. The other five have no place and are ignored.
    const DecodedImage image = Load(".tga", "\0\0\x0A\0\0\0\0\0\0\0\0\0\2\0\2\0\x18\0"s + "\x82\0\0\xFF\x85\xFF\0\0"s);
    ASSERT_TRUE(image);
    EXPECT_THAT(PictureOf(image.pixels[0], 2, 2).pixels, testing::ElementsAre(RED, BLUE, RED, RED));
}

TEST_F(ImageFiles, BadTgaHeadersDrop)
{
    Start();
    // The offsets are those of the TGA header: 0 is the length of the ID field, 1 the colour map
    // type, 2 the image type, 12 the two sides and 16 the pixel size. An ID length of 5 moves the
    // start of the texels, so the file ends five bytes early. Sides of 0x4001 are 16385 each, far
    // more than the few texels present.
    const struct {
        size_t offset;
        std::string_view bytes;
        const char* message;
    } cases[] = {
        {2, "\x01", "unsupported image type (1)"},   {1, "\x01", "has color map"},
        {16, "\x10", "unsupported pixel size (16)"}, {12, "\xFF\xFF\xFF\xFF", "invalid image size"},
        {12, "\x01\x40\x01\x40", "is truncated"},    {0, "\x05", "is truncated"},
    };
    for (const auto& [offset, bytes, message] : cases) {
        EXPECT_THAT(DropMessage([&, o = offset, b = bytes] { Load(".tga", Tga(RED).replace(o, b.size(), b)); }),
                    HasSubstr(message));
    }
}

TEST_F(ImageFiles, APngKeepsItsPixelsOnlyWhenItBreaksOffBehindItsHeader)
{
    Start();
    const std::string& png = Samples().at("rgb.png");
    // The signature and the header chunk take 33 bytes, so 20 bytes end inside the header and give
    // no image.
    EXPECT_FALSE(Load(".png", png.substr(0, 20)));
    EXPECT_THAT(log.Take(), HasSubstr("has first exception handler called"));
    // The last 20 bytes are the 12 of the closing chunk and the tail of the chunk before it. The
    // rows decoded up to there are kept, though the error is still logged.
    EXPECT_TRUE(Load(".png", png.substr(0, png.size() - 20)));
    EXPECT_THAT(log.Take(), HasSubstr("has second exception handler called"));
}

// A few hundred bytes may declare gigabytes of texels, which would take seconds to decode.
TEST_F(ImageFiles, AJpegLargerThanAnyTextureIsRefusedBeforeItIsDecodedWhateverTheDriver)
{
    Start();
    const auto declaring = [](int width, int height) {
        std::string file = Samples().at("colour.jpg");
        const size_t frame = file.find("\xFF\xC0");
        // The sides follow the marker, the segment length and the precision, hence the offset of 5
        // bytes. JPEG stores the height first, high byte first.
        const std::array<char, 4> sides{char(height >> 8), char(height), char(width >> 8), char(width)};
        return frame == file.npos ? "" : file.replace(frame + 5, 4, sides.data(), sides.size());
    };
    // The byte count of 17161000000 does not fit in 32 bits, so the format check refuses it.
    EXPECT_FALSE(Load(".jpg", declaring(65500, 65500)));
    EXPECT_THAT(log.Take(), HasSubstr("'image0.jpg' has an invalid format: 65500x65500*4=17161000000, components: 3"));
    // 23000 × 23000 × 4 = 2116000000 still fits in a signed 32-bit integer, so this file passes
    // the first check and meets the cap of 16384 × 16384 texels.
    EXPECT_FALSE(Load(".jpg", declaring(23000, 23000)));
    EXPECT_THAT(log.Take(), HasSubstr("image 'image1.jpg' is too large: 23000×23000 has more than 268435456 texels"));
    EXPECT_FALSE(Load(".jpg", ""));
    // Declaring the true sides changes nothing, which shows that the patching itself does not
    // break the file.
    EXPECT_TRUE(Load(".jpg", declaring(SAMPLE_WIDTH, SAMPLE_HEIGHT)));
}

TEST_F(ImageFiles, ADamagedJpegGivesAWarningWithTheLibrarysMessageAndNoPixels)
{
    Start();
    using namespace std::string_literals;
    const std::string& good = Samples().at("colour.jpg");
    const auto damaged = [&](std::string_view marker, size_t offset, std::string_view bytes) {
        std::string file = good;
        const size_t at = file.find(marker);
        // An ASSERT cannot be used in a lambda that returns a value, so a missing marker is only
        // recorded here.
        EXPECT_NE(at, file.npos) << marker;
        return file.replace(at + offset, bytes.size(), bytes);
    };
    // Behind the table marker, offset 5 skips the length and the table's number and reaches its 16
    // code counts. The last case replaces the end marker with such a table of 19 bytes, 2 + 1 +
    // 16, and a new end marker, so the error comes after the pixels are decoded and still leaves
    // no image.
    const std::pair<std::string, const char*> cases[] = {
        {damaged("\xFF\xC0", 5, std::string(4, '\0')), "Empty JPEG image (DNL not supported)"},
        {damaged("\xFF\xC4", 5, std::string(16, '\xFF')), "Bogus Huffman table definition"},
        {good.substr(0, 200), "Invalid JPEG file structure: missing SOS marker"},
        {damaged("\xFF\xD8", 1, "x"), "Not a JPEG file: starts with 0xff 0x78"},
        // Behind the pixels, where the decoder reads on to the end of the file.
        {good.substr(0, good.size() - 2) + "\xFF\xC4\x00\x13\x00"s + std::string(16, '\xFF') + "\xFF\xD9",
         "Bogus Huffman table definition"},
    };
    for (const auto& [content, message] : cases) {
        // Built before Load, which increases the counter.
        const std::string name = "image" + std::to_string(fileCount) + ".jpg";
        EXPECT_FALSE(Load(".jpg", content)) << message;
        EXPECT_THAT(log.Take(), HasSubstr("JPG image '" + name + "' could not be decoded: " + message));
    }
    EXPECT_TRUE(Load(".jpg", good)) << "the next file decodes as ever";
}

TEST_F(ImageFiles, AJpegEncodingThatFailsGivesAWarningAndNoBytes)
{
    Start();
    constexpr int SIDE = 8;
    const std::vector<uint8_t> pixels(SIDE * SIDE * RGB_TEXEL_SIZE, 0x80);
    std::vector<uint8_t> buffer(4096);
    EXPECT_GT(SaveJPGToBuffer(buffer, SIDE, SIDE, pixels), 0u);
    // The same pixels fit in 4096 bytes but not in 100. Zero is the only sign of failure in the
    // return value; the reason goes to the log.
    EXPECT_EQ(SaveJPGToBuffer(std::span(buffer).first(100), SIDE, SIDE, pixels), 0u);
    EXPECT_THAT(log.Take(), HasSubstr("insufficient size of 100 bytes"));
    EXPECT_EQ(SaveJPGToBuffer(buffer, 0, SIDE, pixels), 0u);
    EXPECT_THAT(log.Take(), HasSubstr("JPEG image could not be encoded: Empty JPEG image (DNL not supported)"));
}

// The sanitizers judge these.
TEST_F(ImageFiles, DamagedFilesAreRefusedOrDecodedWithinTheirBuffers)
{
    Start();
    std::mt19937 random(1);
    for (const char* name :
         {"grey.tga", "runs_alpha.tga", "palette_alpha.png", "lossless.webp", "lossy.webp", "colour.jpg"}) {
        for (int round = 0; round < 100; round++) {
            std::string content = Samples().at(name);
            // Damage falls within the first 40 bytes, where the headers are. The fixed seed makes
            // a failing round repeatable.
            content[random() % 40] = static_cast<char>(random());
            // Even rounds also cut the file at a random length, possibly to nothing.
            content.resize(round % 2 ? content.size() : random() % content.size());
            const std::string drop = DropMessage([&] { Load(std::string(".") + name, content); });
            // Only the TGA and JPEG readers may drop; damage to the other formats has to end in a
            // return.
            EXPECT_TRUE(drop.empty() || drop.starts_with("TGA image") || drop.starts_with("JPG image")) << drop;
        }
    }
}

TEST_F(ImageFiles, SizesThatOverflowGiveNoPixels)
{
    Start();
    // The texels would be few, but a side of 65536 is one more than the longest allowed, as the
    // strip below shows.
    EXPECT_FALSE(DecodedImage::Allocate("wide", 65536, 1));
    EXPECT_FALSE(DecodedImage::Allocate("empty", 4, 0));
    // 32768 × 16384 texels of four bytes are 2^31 bytes, one more than a signed 32-bit integer can
    // hold.
    EXPECT_FALSE(DecodedImage::Allocate("huge", 32768, 16384));

    // Upload halves a side beyond the driver's limit, so a long strip loads whatever the driver; the texels are
    // bounded.
    EXPECT_TRUE(DecodedImage::Allocate("strip", 65535, 4));
    // The cap is 16384 × 16384 = 268435456 texels, so one extra column is too much.
    EXPECT_FALSE(DecodedImage::Allocate("square", 16385, 16384));
    EXPECT_THAT(log.Take(), HasSubstr("image 'square' is too large: 16385×16384 has more than 268435456 texels"));
    const DecodedImage chain = DecodedImage::Allocate("chain", 16, 8, IMGBIT_BC1, 4);
    // The levels lie one behind another. At eight bytes a block, 16 × 8 takes 4 × 2 blocks, 8 × 4
    // takes 2 × 1 and 4 × 2 takes one, so the fourth level starts at byte 88.
    EXPECT_EQ(chain.pixels[3] - chain.pixels[0], 64 + 16 + 8);
}

TEST_F(ImageFiles, TheEarliestPackageWinsAndThenTheEarliestFormat)
{
    AddFiles({{"a.tga", Tga(RED)}, {"b.tga", Tga(RED)}, {"b.png", Samples().at("rgb.png")}, {"dds/d.dds", "-"}});
    AddFiles(
        {{"a.webp", Samples().at("lossy.webp")}, {"c.old.tga", Tga(RED, 5)}, {"c.tga", Tga(RED, 6)}, {"d.ktx", "-"}});
    Start();
    // The widths tell the files apart. "a" takes the TGA of the first package over the WebP of the
    // second, while "b" takes the PNG over the TGA beside it. A named extension is tried first,
    // but "a.jpg" falls back to a.tga. "c.old" is a full name with a file of its own, whereas
    // "c.new" has none and loses its ending. " c x" skips the leading space and stops at the next
    // one.
    const std::pair<const char*, int> widths[] = {
        {"a", 2},       {"a.webp", SAMPLE_WIDTH},
        {"a.jpg", 2},   {"b", SAMPLE_WIDTH},
        {"b.tga", 2},   {"c.old", 5},
        {"c.new", 6},   {" c x", 6},
        {"missing", 0},
    };
    for (const auto& [name, width] : widths) {
        EXPECT_EQ(R_LoadImage(name).width, width) << name;
    }
    const char* prefix = nullptr;
    // The first package's dds/d.dds beats d.ktx. Their contents are dummies, as this call only
    // finds the loader.
    EXPECT_GE(R_FindImageLoader("d", &prefix), 0);
    EXPECT_STREQ(prefix, "dds/");
}

TEST_F(ImageFiles, OnlyWhiteSpaceEndsAName)
{
    AddFiles({{"2d/+0lamp.tga", Tga(RED)}});
    Start();
    EXPECT_TRUE(R_LoadImage("2d/+0lamp"));
}

// Each face has its number in blue, and a mark in the top row, second from the left, which no flip or turn keeps.
TEST_F(ImageFiles, CubeFacesAreTurnedAsTheirNamingConventionSays)
{
    using Marks = std::array<std::pair<int, int>, CUBE_FACES>;
    constexpr Marks UNMOVED = {{{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}}};
    // On a 4 × 4 face, the mark at (1, 0) lands in a different place for each of the eight flips
    // and turns. Here (0, 1) is a swap of x and y, (3, 2) a mirroring in the other diagonal, (1,
    // 3) a flip from top to bottom and (2, 0) one from left to right.
    constexpr Marks TURNED = {{{0, 1}, {3, 2}, {1, 3}, {2, 0}, {0, 1}, {0, 1}}};
    const struct Convention {
        std::string name;
        std::array<const char*, CUBE_FACES> suffixes;
        Marks marks;
    } conventions[] = {
        {"a", {"_px", "_nx", "_py", "_ny", "_pz", "_nz"}, UNMOVED},
        {"b", {"_rt", "_lf", "_bk", "_ft", "_up", "_dn"}, TURNED},
        {"c", {"px", "nx", "py", "ny", "pz", "nz"}, UNMOVED},
        {"d", {"_forward", "_back", "_left", "_right", "_up", "_down"}, TURNED},
    };
    const auto paint = [](int face, std::pair<int, int> mark) {
        return Picture::Paint(4, 4, [=](int x, int y) {
            // Blue runs from 0 to 200 in steps of 40, so faces in the wrong order are noticed as
            // well as wrongly turned ones.
            return std::pair(x, y) == mark ? WHITE : Pixel{0, 0, static_cast<uint8_t>(face * 40)};
        });
    };
    std::vector<PakFile> files;
    for (const Convention& convention : conventions) {
        for (int face = 0; face < CUBE_FACES; face++) {
            files.push_back({convention.name + convention.suffixes[face] + ".tga", paint(face, {1, 0}).Tga()});
        }
    }
    AddFiles(files);
    Start();

    for (const Convention& convention : conventions) {
        image_t* cube = R_FindCubeImage(convention.name, {});
        ASSERT_TRUE(cube);
        for (int face = 0; face < CUBE_FACES; face++) {
            // OpenGL numbers the six face targets consecutively from positive X, which is also the
            // order of the suffixes.
            const Picture texture = ReadTexture(*cube, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face);
            EXPECT_EQ(texture.CountDifferences(paint(face, convention.marks[face]), 0), 0) << convention.name << face;
        }
    }
}

TEST_F(ImageFiles, SmallCubeFacesAreEnlargedAndAMissingOneSpoilsTheCube)
{
    std::vector<PakFile> files = {{"sky_nz.tga", Tga(GREEN, 4, 2)}};
    for (const std::string suffix : {"px", "nx", "py", "ny", "pz"}) {
        files.push_back({"sky_" + suffix + ".tga", Tga(RED, 8, 8)});
        files.push_back({"open_" + suffix + ".tga", Tga(RED, 8, 8)});
    }
    AddFiles(files);
    Start();

    // The open files have no nz face, and five faces do not make a cube.
    EXPECT_FALSE(R_FindCubeImage("open", {}));
    image_t* cube = R_FindCubeImage("sky", {.bits = IMGBIT_BC1});
    ASSERT_TRUE(cube);
    // The 4 × 2 face was enlarged to the 8 × 8 of its neighbours, so all 64 texels are green.
    EXPECT_EQ(ReadTexture(*cube, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z).Count(GREEN), 64);
    EXPECT_TRUE(log.Contains("cubemap face 'sky_nz' is not a square with 4×2 dimension, resizing to 8×8"));
    EXPECT_TRUE(log.Contains("cubemap face 'sky_nz' is too small with 4×2 dimension, resizing to 8×8"));
    log.Take();
    // The name matches regardless of case and gives the same image. With the log emptied before,
    // the missing warning shows that the faces were not loaded again.
    EXPECT_EQ(R_FindCubeImage("SKY", {}), cube);
    EXPECT_FALSE(log.Contains("cubemap face"));
}

TEST_F(ImageFiles, ACompressedCubeFaceRulesOutOnlyItsOwnConvention)
{
    std::vector<PakFile> files = {{"sky_px.dds", Dxt1Dds()}};
    for (const std::string suffix : {"nx", "py", "ny", "pz", "nz"}) {
        files.push_back({"sky_" + suffix + ".tga", Tga(RED, 8, 8)});
    }
    for (const std::string suffix : {"rt", "lf", "bk", "ft", "up", "dn"}) {
        files.push_back({"sky_" + suffix + ".tga", Tga(GREEN, 8, 8)});
    }
    AddFiles(files);
    Start();

    image_t* cube = R_FindCubeImage("sky", {});
    ASSERT_TRUE(cube);
    EXPECT_TRUE(log.Contains("cube map face 'sky_px' has DXTn compression, cube map unusable"));
    // Green comes from the second set of suffixes. The first set also has this face, but in red,
    // so red here would mean that the two sets were mixed.
    EXPECT_EQ(ReadTexture(*cube, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z).Count(GREEN), 64);
}

} // namespace
