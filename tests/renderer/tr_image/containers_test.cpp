// The files that hold GPU-ready levels: DDS, KTX and CRN.
#include "core/byte_reader.h"
#include "renderer/image_files/formats.h"
#include "renderer/tr_image/image_test_support.h"
#include "renderer/tr_image/lookup.h"
#include "renderer/tr_image/registry.h"
#include "support/crn_encoder.h"
#include "support/fake_disk.h"
#include "support/renderer_test.h"
#include "support/shell.h"

#include <random>

using namespace Support;
using testing::HasSubstr;

namespace {

// Feeds DDS, KTX and CRN files, with some PNG, JPEG, TGA and WebP files from other tools, to the
// image readers and checks the texels, the exported files or the warnings. Small builders assemble
// valid files byte by byte, and the tests then overwrite single fields at known offsets to damage
// them. Tests of decoding go through R_LoadImage, while those of upload and export go through the
// lookup by name and need a started renderer. This gradient has a constant blue of 200, which the
// drawing test relies on.
const Picture GRADIENT = Picture::Paint(16, 8, [](int x, int y) {
    return Pixel{uint8_t(x * 16), uint8_t(y * 32), 200, uint8_t(255 - x * 4)};
});

// Appends the four bytes of each word in the chosen order, whatever the order of the host.
// 0x04030201 becomes 01 02 03 04 by default and 04 03 02 01 when bigEndian is set.
std::string Words(std::initializer_list<uint32_t> words, bool bigEndian = false)
{
    std::string bytes;
    for (const uint32_t word : words) {
        for (int i = 0; i < 4; i++) {
            bytes += static_cast<char>(word >> 8 * (bigEndian ? 3 - i : i));
        }
    }
    return bytes;
}

// These twelve bytes come before the header words, so word n of a KTX header starts at offset 12 +
// 4n; the width, word 6, is at 36.
const std::string KTX_ID = "\xABKTX 11\xBB\r\n\x1A\n";

// A cube of 2 x 2 and 1 x 1 texels, each face filled with its own letter.
std::string KtxCube(bool bigEndian)
{
    // The header declares six faces, two levels and four bytes of key-value data. The last zero
    // word is that data, which a reader has to skip to reach the first level's size.
    std::string file =
        KTX_ID +
        Words({0x04030201, GL_UNSIGNED_BYTE, 1, GL_RGBA, GL_RGBA8, GL_RGBA, 2, 2, 0, 0, 6, 2, 4, 0}, bigEndian);
    char letter = 'a';
    for (const uint32_t size : {16, 4}) {
        // For a cube, KTX stores the size of one face, not of all six: 2 × 2 × 4 = 16 bytes, then
        // 1 × 1 × 4 = 4. Only the size word changes with the byte order, as the texels are single
        // bytes.
        file += Words({size}, bigEndian);
        for (int face = 0; face < 6; face++) {
            file.append(size, letter++);
        }
    }
    return file;
}

// A 16 x 8 DDS file with random texels: DXT1, DXT5 or, without a code, 32-bit RGBA in one level.
std::string MadeDds(std::string_view fourCC, uint32_t levels)
{
    constexpr uint32_t WIDTH = 16;
    constexpr uint32_t HEIGHT = 8;
    const bool compressed = !fourCC.empty();
    const uint32_t code = compressed ? Util::ByteReader(fourCC).At<uint32_t>(0) : 0;
    // The height comes before the width. With the magic, the header takes 128 bytes, which puts
    // the width at offset 16, the level count at 28, the format code at 84 and the bit depth at
    // 88; the tests of bad files patch these places.
    std::string file = "DDS " + Words({124, 0x1007 | (levels > 1 ? 0x20000u : 0u), HEIGHT, WIDTH, 0, 0, levels});
    file += std::string(11 * 4, '\0');
    file += Words({32, compressed ? 0x4u : 0x41u, code, compressed ? 0u : 32u, 0xFF, 0xFF00, 0xFF0000, 0xFF000000});
    file += Words({0x1000, 0, 0, 0, 0});

    // A fixed seed gives the same bytes in each run for the same arguments.
    std::mt19937 random(levels);
    size_t dataSize = WIDTH * HEIGHT * 4;
    if (compressed) {
        dataSize = 0;
        for (uint32_t level = 0; level < levels; level++) {
            // Sides halve down to 1 and are rounded up to whole blocks of 4 × 4. Five levels of 16
            // × 8 take 8 + 2 + 1 + 1 + 1 = 13 blocks, so 104 bytes in DXT1 and 208 in DXT5.
            const auto blocks = [level](uint32_t side) { return (std::max(side >> level, 1u) + 3) / 4; };
            dataSize += blocks(WIDTH) * blocks(HEIGHT) * (fourCC == "DXT1" ? 8 : 16);
        }
    }
    while (dataSize-- > 0) {
        file += static_cast<char>(random());
    }
    return file;
}

// Works on its own copy and keeps the length, so one good file can serve for many damaged ones.
std::string WithWord(std::string file, size_t offset, uint32_t word)
{
    return file.replace(offset, 4, Words({word}));
}

class Containers : public RendererTest {
protected:
    // Has another tool convert the gradient; `command` reads in.tga and writes the named file.
    std::string Convert(const std::string& command, const std::string& name)
    {
        fs.Home().Write("in.tga", GRADIENT.Tga());
        Shell("cd " + fs.Home().Path() + " && " + command + " " + name);
        return fs.Home().Read(name);
    }

    DecodedImage Load(const std::string& extension, const std::string& content)
    {
        // Reuses one file name per extension, so each call overwrites the file of the call before.
        fs.Home().Write("file." + extension, content);
        return R_LoadImage("file." + extension);
    }
};

// ImageMagick's convert and cwebp are among the test packages of scripts/packages.txt.
TEST_F(Containers, OtherToolsFilesDrawAsPillowDecodesThem)
{
    Start();
    // The order matters: both cwebp entries read the deep.png that an earlier entry makes.
    const std::pair<std::string, std::string> conversions[] = {
        {"convert in.tga -define dds:compression=dxt1 -define dds:mipmaps=0", "single.dds"},
        {"convert in.tga -define dds:compression=dxt5 -define dds:mipmaps=4", "chain.dds"},
        {"convert in.tga -depth 16", "PNG64:deep.png"},
        {"convert in.tga -interlace PNG", "interlaced.png"},
        {"convert in.tga -type Palette", "PNG8:palette.png"},
        {"convert in.tga -alpha off -colorspace Gray -depth 8", "grey.png"},
        {"convert in.tga", "bottom_first.tga"},
        {"convert in.tga -orient TopLeft -compress RLE", "top_first_runs.tga"},
        {"convert in.tga -compress RLE", "bottom_first_runs.tga"},
        {"convert in.tga -quality 85", "made.jpg"},
        {"cwebp -quiet deep.png -o", "lossy.webp"},
        {"cwebp -quiet -lossless deep.png -o", "lossless.webp"},
    };
    for (const auto& [command, target] : conversions) {
        Convert(command, target);
        // Drops ImageMagick's format prefix, so "PNG8:palette.png" becomes "palette.png". Without
        // a colon, find returns npos, and npos + 1 wraps to 0, which keeps the whole name.
        const std::string name = target.substr(target.find(':') + 1);
        SCOPED_TRACE(name);
        ASSERT_TRUE(RunPillow("decode", fs.Home().Path(name)));
        image_t* const image = R_FindImageFile(name, {});
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(ReadTexture(*image).CountDifferences(PictureOf(fs.Home().Read(name + ".rgba").data(), 16, 8)), 0)
            << name;
    }
    AddFiles({{"one_level.dds", fs.Home().Read("single.dds")}});
    const Picture picture = Draw([&] { FillWindow(Material("one_level")); });
    // In OpenGL, a texture that lacks levels its filter asks for is incomplete and samples as
    // black, so blue near 200 shows that a file of one level can be drawn. The tolerance leaves
    // room for DXT1's coarse colours.
    EXPECT_NEAR(picture.At(WIDTH / 2, HEIGHT / 2).blue, 200, 12);
}

TEST_F(Containers, KtxCubesReadAlikeInBothByteOrders)
{
    Start();
    for (const bool bigEndian : {false, true}) {
        const DecodedImage cube = Load("ktx", KtxCube(bigEndian));
        std::string letters;
        for (const uint8_t* face : cube.pixels) {
            // A face is filled with one letter, so any of its bytes identifies it. The result
            // shows that the pointers run through the six faces of the first level and then those
            // of the second.
            letters += static_cast<char>(face[3]);
        }
        EXPECT_EQ(letters, "abcdefghijkl");
        EXPECT_EQ(cube.layerCount, 6);
    }
}

TEST_F(Containers, ExportsHoldTheUploadedLevels)
{
    const CrnTexture cube = CrnTexture::Random(crn::Format::DXT5, 8, 8, 6, 1);
    AddFiles({{"a/plain.tga", GRADIENT.Tga()}, {"cube.crn", cube.Encode()}});
    // Set before Start, so that the textures found afterwards are exported.
    Set("r_exportTextures", "1");
    Start();
    ASSERT_TRUE(R_FindImageFile("a/plain", {}));
    ASSERT_TRUE(R_FindCubeImage("cube", {}));

    const std::string plain = fs.Home().Read("texexp/azplain.ktx");
    // The slash of the name has become a z in the file name. The 68 bytes are the identifier, 13
    // header words and the first level's size, 16 × 8 × 4 = 512; sides of 16 × 8 give five levels.
    EXPECT_EQ(plain.substr(0, 68),
              KTX_ID + Words({0x04030201, GL_UNSIGNED_BYTE, 1, GL_RGBA, GL_RGBA8, GL_RGBA, 16, 8, 0, 0, 1, 5, 0, 512}));
    const DecodedImage image = Load("ktx", plain);
    ASSERT_EQ(image.mipCount, 5);
    EXPECT_TRUE(PictureOf(image.pixels[0], 16, 8).pixels == GRADIENT.pixels);

    // The compressed blocks are exported as they were uploaded. The size word again counts one
    // face, 2 × 2 blocks of 16 bytes, while levels[0] holds the six faces one after another.
    EXPECT_EQ(fs.Home().Read("texexp/cube.ktx"),
              KTX_ID +
                  Words({0x04030201, 0, 1, 0, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, 8, 8, 0, 0, 6, 1, 0, 64}) +
                  cube.levels[0]);
}

TEST_F(Containers, NoExportGoesIntoTheDisksReserve)
{
    Support::FakeDisk disk;
    disk.SetFree(FS::FreeSpace::RESERVE_BYTES);
    AddFiles({{"a/plain.tga", GRADIENT.Tga()}});
    Set("r_exportTextures", "1");
    Start();
    // The refused export does not stop the texture from loading.
    ASSERT_TRUE(R_FindImageFile("a/plain", {}));
    EXPECT_FALSE(fs.Home().Exists("texexp/azplain.ktx"));
    const std::string text = log.Text();
    EXPECT_NE(text.find("Not writing the exported texture 'texexp/"), std::string::npos) << text;
    // The first and the last match coincide, so there is exactly one warning. The check above is
    // needed too, as both searches would also agree on npos.
    EXPECT_EQ(text.find("Not writing the exported texture"), text.rfind("Not writing the exported texture")) << text;
}

TEST_F(Containers, BadFilesSayWhatIsWrong)
{
    Start();
    const std::string dds = MadeDds("DXT5", 5);
    const std::string ktx = KtxCube(false);
    const auto crnWith = [](size_t offset, char byte) {
        std::string file = CrnTexture::Random(crn::Format::DXT5, 8, 8, 1, 2).Encode();
        file[offset] = byte;
        // Sealing has to follow the change, so that the seal covers the damaged bytes.
        SealCrn(file);
        return file;
    };
    const std::tuple<const char*, std::string, const char*> cases[] = {
        {"dds", dds.substr(0, 100), "is truncated"},
        {"dds", dds.substr(0, dds.size() - 1), "is truncated"},
        {"dds", WithWord(dds, 16, 0x80000000), "is truncated"},
        {"dds", WithWord(dds, 16, 0), "invalid size"},
        {"dds", WithWord(dds, 16, 12), "not power of two: width (12), height (8)"},
        {"dds", WithWord(dds, 28, 17), "too many mip levels (17 > 16)"},
        {"dds", WithWord(dds, 84, 0x30315844), "FOURCC 0x30315844 is unsupported"},
        {"dds", WithWord(dds, 112, 0x200), "height (8) != width (16)"},
        {"dds", WithWord(WithWord(dds, 16, 8), 112, 0x200), "is unsupported compressed volume texture"},
        {"dds", WithWord(MadeDds("", 1), 80, 0), "is not compressed and has unsupported image type"},
        {"dds", WithWord(MadeDds("", 1), 88, 24), "RGB bit depth (24) is unsupported"},
        {"ktx", ktx.substr(0, 63), "has an invalid format"},
        {"ktx", ktx.substr(0, ktx.size() - 1), "has bad header or texture data"},
        {"ktx", WithWord(ktx, 36, 3), "has bad header or texture data"},
        {"ktx", WithWord(ktx, 60, 0xFFFFFFC0), "has bad bytesOfKeyValueData"},
        {"ktx", WithWord(ktx, 52, 2), "numberOfFaces '2' should be 1 or 6"},
        {"crn", crnWith(17, 2), "has an invalid header"},
        {"crn", crnWith(16, 3), "has an invalid header"},
        {"crn", crnWith(18, 3), "unsupported format 'cCRNFmtDXT5_CCxY'"},
        {"crn", crnWith(18, 1), "has bad level '0'"},
        {"crn", crnWith(67, 1), "has bad data"},
        {"crn", crnWith(70, 1), "decompression failure for level '0'"},
        {"crn", crnWith(74, 1), "has bad level '0'"},
    };
    for (const auto& [extension, content, message] : cases) {
        EXPECT_FALSE(Load(extension, content)) << message;
        // Take empties the log, so a message cannot satisfy a later case.
        EXPECT_THAT(log.Take(), HasSubstr(message));
    }
}

TEST_F(Containers, DamagedHeadersUploadWithinTheirBuffers)
{
    Start();
    std::mt19937 random(1);
    const std::pair<std::string, std::string> samples[] = {
        {"dds", MadeDds("DXT1", 5)}, {"dds", MadeDds("", 1)}, {"ktx", KtxCube(false)}};
    int loaded = 0;
    for (int round = 0; round < 600; round++) {
        // The binding copies the sample, which leaves the original intact for later rounds.
        auto [extension, content] = samples[round % std::size(samples)];
        // The first 128 bytes are the whole DDS header, or the KTX header and some data behind it.
        // Even rounds write only 0 to 8, small values that a field may well accept; odd rounds use
        // the full range of a byte.
        content[random() % 128] = static_cast<char>(random() % (round % 2 ? 256 : 9));
        // Every fifth round also cuts the file at a random length.
        content.resize(round % 5 ? content.size() : random() % content.size());
        // A new name for each round keeps the lookup from returning an image of an earlier one.
        const std::string name = "damaged" + std::to_string(round);
        fs.Home().Write(name + "." + extension, content);
        loaded += (extension == "dds" ? R_FindImageFile(name + ".dds", {}) : R_FindCubeImage(name, {})) != nullptr;
    }
    // Guards against a run in which every file is refused and the upload is never reached.
    EXPECT_GT(loaded, 0);
}

} // namespace
