// The world's precomputed light: lightmaps from their three sources, and the light grid.
#include "renderer/tr_common/gl/image.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_image/color_shift.h"
#include "renderer/tr_world/hdr_lightmap.h"
#include "renderer/tr_world/lights/light_grid.h"
#include "renderer/tr_world/world.h"
#include "support/drop.h"
#include "support/scene_test.h"

#include <glm/geometric.hpp>
#include <gmock/gmock.h>

#include <cmath>
#include <tuple>
#include <utility>

namespace {

using Support::Picture;
using testing::HasSubstr;

// As stored, and after the shift by two bits.
constexpr Support::Pixel STORED{40, 20, 10, 255};
constexpr Support::Pixel SHOWN{160, 80, 40, 255};

// Builds a header, a blank line, the size line and then the pixels as raw floats, twelve bytes
// each, whatever the format's name suggests.
std::string HdrFile(const std::string& sizeLine, const std::vector<glm::vec3>& pixels)
{
    return "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n" + sizeLine + "\n" +
           std::string(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(glm::vec3));
}

class WorldLighting : public Support::SceneTest {
protected:
    // Every surface uses lightmap 9, which is in the second row of an atlas. The file has no lightmaps.
    static Content::WorldLumps RoomWith(const Content::Entity& keys = {})
    {
        Content::World world = Room();
        world.worldspawn.insert(world.worldspawn.end(), keys.begin(), keys.end());
        Content::WorldLumps lumps = Content::Compile(world);
        // Without a lightmap lump, a test must either fill in its own or supply external files.
        lumps.lightmaps.clear();
        for (dsurface_t& surface : lumps.surfaces) {
            surface.lightmap = 9;
        }
        return lumps;
    }

    // Ten files, of which only the last is lit. The list comes in no particular order or case.
    void AddLightmapFiles(const std::string& extension, const std::string& dark, const std::string& lit)
    {
        std::vector<Support::PakFile> files = {{"maps/" + MapName() + "/LM_0009" + extension, lit}};
        for (int i = 0; i < 9; i++) {
            files.push_back({"maps/" + MapName() + "/lm_000" + std::to_string(i) + extension, dark});
        }
        AddFiles(files);
    }

    // Loads the map and returns the middle pixel of the default view, where a wall stands.
    Support::Pixel WallOf(const Content::WorldLumps& lumps)
    {
        LoadWorld(lumps);
        return DrawScene(Camera()).At(WIDTH / 2, HEIGHT / 2);
    }
};

TEST_F(WorldLighting, TheThreeSourcesOfLightmapsLookAlike)
{
    Content::WorldLumps internal = RoomWith();
    // Lightmaps 0 to 8 are filled with zeros and the loop adds number 9 in the stored colour. A
    // surface that sampled a wrong tile would therefore come out black.
    internal.lightmaps.resize(9 * WorldFile::LIGHTMAP_BYTES);
    while (internal.lightmaps.size() < 10 * WorldFile::LIGHTMAP_BYTES) {
        internal.lightmaps.insert(internal.lightmaps.end(), {STORED.red, STORED.green, STORED.blue});
    }
    for (const char* merge : {"0", "1"}) {
        Set("r_mergeLeafSurfaces", merge);
        EXPECT_THAT(WallOf(internal), Support::IsNear(SHOWN)) << merge;
        // Surfaces must be merged just when the cvar allows it. The colour has to be right in both
        // cases, since merging must not disturb the lightmap coordinates.
        EXPECT_EQ(tr.world->mergedSurfaces.empty(), *merge == '0');

        // The image files hold the stored colour, so they have to go through the same shift as the
        // lump.
        AddLightmapFiles(".tga", Picture::Filled(128, 128, {0, 0, 0, 255}).Tga(),
                         Picture::Filled(128, 128, STORED).Tga());
        EXPECT_THAT(WallOf(RoomWith()), Support::IsNear(SHOWN)) << merge;
        EXPECT_EQ(tr.world->mergedSurfaces.empty(), *merge == '0');

        // HDR values are not shifted, so the files hold the shown colour itself, and the half in
        // 160.5 is cut off. The dark files are a single pixel, which also shows that the files
        // need not share one size.
        AddLightmapFiles(".hdr", HdrFile("-Y 1 +X 1", {{0, 0, 0}}),
                         HdrFile("-Y 128 +X 128", std::vector(128 * 128, glm::vec3(160.5f, 80.5f, 40.5f))));
        EXPECT_THAT(WallOf(RoomWith({{"hdrRGBE", "1"}})), Support::IsNear(SHOWN)) << merge;
        EXPECT_EQ(tr.world->mergedSurfaces.empty(), *merge == '0');
    }
}

TEST_F(WorldLighting, AnAtlasOfMoreThan64LightmapsHas16ToARow)
{
    Content::WorldLumps lumps = RoomWith();
    // Tiles are 128 pixels wide: 64 of them fit in 8 rows of 8, or 1024 pixels, and one more
    // switches to 16 a row, or 2048. 257 is one more than 16 * 16; the world still draws, but a
    // warning is logged. Lightmap 9 sits in the second row of the small atlas and in the first row
    // of the large one.
    for (const auto& [count, tilesPerRow, side] : {std::tuple(64, 8, 1024), {65, 16, 2048}, {257, 16, 2048}}) {
        lumps.lightmaps.assign(count * WorldFile::LIGHTMAP_BYTES, 0);
        for (size_t i = 9 * WorldFile::LIGHTMAP_BYTES; i < 10 * WorldFile::LIGHTMAP_BYTES; i += 3) {
            std::ranges::copy(std::array{STORED.red, STORED.green, STORED.blue}, &lumps.lightmaps[i]);
        }
        EXPECT_THAT(WallOf(lumps), Support::IsNear(SHOWN)) << count;
        EXPECT_EQ(tr.lightmapAtlasTilesPerRow, tilesPerRow);
        EXPECT_EQ(tr.lightmapAtlasSize, side);
        EXPECT_EQ(log.Take().find("number of lightmaps > MAX_LIGHTMAPS") != std::string::npos, count > 256) << count;
    }
}

TEST(ColorShift, BrightColoursKeepTheirHue)
{
    // tr is global, so the old value is kept here and restored at the end.
    const int before = std::exchange(tr.mapOverBrightBits, 2);
    const std::pair<glm::u8vec3, glm::u8vec3> colors[] = {
        {{100, 50, 25}, {255, 127, 63}},
        {{200, 100, 50}, {255, 127, 63}},
        {{40, 20, 10}, {160, 80, 40}},
        {{63, 0, 64}, {251, 0, 255}},
    };
    // When a shifted channel passes 255, all three are scaled down by the largest. 100, 50, 25
    // becomes 400, 200, 100, and times 255 / 400 that is 255, 127, 63 after truncation. 40, 20, 10
    // stays below the limit and is only shifted. 63, 0, 64 passes it by one, so 252 falls to 251.
    for (const auto& [stored, shown] : colors) {
        EXPECT_EQ(R_ColorShiftLighting(stored), shown);
    }

    // Red 64 and blue 16 in the first end point; red 16 in the second; the bytes after them are left alone.
    std::array<uint8_t, 8> block = {0x02, 0x40, 0x00, 0x10, 1, 2, 3, 4};
    // Source and destination are the same block, so this also covers work in place. The end points
    // are 5:6:5 words with the low byte first. Red 64 and blue 16 shift to 256 and 64 and scale to
    // 255 and 63, or 31 and 7 in five bits, which is 0xF807. Red 16 becomes 64, or 0x4000.
    R_ColorShiftLightingBytesCompressed(block.data(), block.data());
    EXPECT_EQ(block, (std::array<uint8_t, 8>{0x07, 0xF8, 0x00, 0x40, 1, 2, 3, 4}));

    tr.mapOverBrightBits = 0;
    EXPECT_EQ(R_ColorShiftLighting({100, 50, 25}), glm::u8vec3(100, 50, 25));
    tr.mapOverBrightBits = before;
}

TEST_F(WorldLighting, DeluxeMapsAlternateWithLightmapsAndUnreadableFilesKeepTheirNumbers)
{
    AddLightmapFiles(".png", "not an image", "nor this");
    LoadWorld(RoomWith({{"_mv3map2_cmdline", "-light -deluxe"}}));
    // Ten files make five pairs. An unreadable one leaves a null entry instead of closing the gap,
    // so later files keep their places, and surface lightmap 9 maps to pair 9 / 2 = 4.
    EXPECT_EQ(tr.lightmaps, std::vector<image_t*>(5));
    EXPECT_EQ(tr.deluxemaps.size(), 5U);
    EXPECT_EQ(tr.world->surfaces[0].lightmapNum, 4);
    // Drawing must cope with the null lightmaps.
    DrawScene(Camera());
}

TEST_F(WorldLighting, HdrFilesAreClampedAndChecked)
{
    const std::vector<glm::vec3> pixels = {{510, 255, 0}, {100.5f, NAN, -20}};
    // The two pixels are 24 bytes. The first size needs three pixels, the second has a product of
    // 2 but negative sides, the third overflows when multiplied, and the fourth lacks its second
    // number. The last file has exactly the twelve bytes of one pixel, so only its format can be
    // at fault.
    const std::pair<std::string, const char*> damaged[] = {
        {HdrFile("-Y 3 +X 1", pixels), "has an invalid image size"},
        {HdrFile("-Y -1 +X -2", pixels), "has an invalid image size"},
        {HdrFile("-Y 2147483647 +X 2147483647", pixels), "has an invalid image size"},
        {HdrFile("-Y 2 +X", {}), "has an invalid image size"},
        {"FORMAT=32-bit_rle_rgb\n-Y 1 +X 1\n123456789012", "has no format"},
    };
    Start();
    for (int i = 0; const auto& [file, drop] : damaged) {
        const std::string path = std::to_string(i++) + ".hdr";
        AddFiles({{path, file}});
        EXPECT_THAT(Support::DropMessage([&] { R_LoadHdrLightmap(path); }), HasSubstr(drop));
    }
    EXPECT_TRUE(log.Contains("has expected 'bit_rle_rgbe' but found 'bit_rle_rgb' instead"));

    AddFiles({{"good.hdr", HdrFile("-Y 2 +X 1", pixels)}});
    const HdrLightmap good = R_LoadHdrLightmap("good.hdr");
    EXPECT_EQ(good.width, 2);
    // 510, 255, 0 is scaled by 255 / 510 to keep its hue, and 127.5 is truncated. NaN and negative
    // channels become 0.
    EXPECT_EQ(good.texels, std::vector<glm::u8vec4>({{255, 127, 0, 255}, {100, 0, 0, 255}}));
}

TEST_F(WorldLighting, OneLitGridPointFillsTheBlackOnesAfterIt)
{
    Content::WorldLumps lumps = RoomWith();
    // The angles are bytes for a full turn, so 64 is about 90 degrees and 128 about 180. Polar 64
    // lies level and azimuth 64 turns it north; polar 128 points straight down whatever the
    // azimuth.
    const std::tuple<uint8_t, uint8_t, glm::vec3> directions[] = {{64, 64, NORTH}, {128, 0, -UP}};
    for (const auto& [polar, azimuth, expected] : directions) {
        // Only the first point is lit, so light found elsewhere in the room must have been carried
        // over the black points that follow it.
        std::ranges::fill(lumps.lightGrid, WorldFile::LightGridPoint{});
        lumps.lightGrid[0] = {{20, 10, 5}, {40, 20, 10}, polar, azimuth};
        LoadWorld(lumps);

        glm::vec3 ambient, directed, direction;
        ASSERT_TRUE(R_LightForPoint({100, 70, 60}, ambient, directed, direction));
        // The grid bytes get the same shift by two bits as the lightmaps: 20 becomes 80 and 40
        // becomes 160.
        EXPECT_LT(glm::distance(ambient * 255.0f, glm::vec3(80, 40, 20)), 1);
        EXPECT_LT(glm::distance(directed * 255.0f, glm::vec3(160, 80, 40)), 1);
        EXPECT_GT(glm::dot(direction, expected), 0.999f);
    }
}

TEST_F(WorldLighting, AGridThatDoesNotFitIsReplaced)
{
    // The first size is usable but gives a number of points that the lump does not have. The
    // others have a zero, negative, NaN or tiny spacing, which must not reach a division or an
    // integer conversion unchecked.
    for (const char* size : {"32 64 128", "0 64 128", "-64 -64 128", "nan 64 128", "1e-30 1e-30 1e-30"}) {
        Content::WorldLumps lumps = RoomWith();
        lumps.entities = std::string("{\n\"gridsize\" \"") + size + "\"\n}\n";
        LoadWorld(lumps);
        EXPECT_THAT(log.Take(), HasSubstr("light grid mismatch, default light grid used")) << size;
        EXPECT_EQ(tr.world->lightGridBounds, glm::ivec3(1));
    }

    // Two negative numbers of points whose product matches the lump.
    Content::WorldLumps inverted = RoomWith();
    // From 128 down to 0 at 64 units a point makes (0 - 128) / 64 + 1 = -1 in x and in y, and z
    // has one point. The product is 1, the size of the lump, so comparing the total alone would
    // accept it.
    inverted.submodels[0].mins = {128, 128, 0};
    inverted.submodels[0].maxs = {0, 0, 0};
    inverted.lightGrid.resize(1);
    LoadWorld(inverted);
    EXPECT_THAT(log.Take(), HasSubstr("light grid mismatch, default light grid used"));
    EXPECT_EQ(tr.world->lightGridBounds, glm::ivec3(1));
}

} // namespace
