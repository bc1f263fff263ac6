// The program-binary cache: what it spares, and what it refuses.
#include "gl_spy.h"

#include "renderer/gl_shader/manager.h"
#include "renderer/tr_common/globals/globals.h"
#include "support/fake_disk.h"
#include "support/renderer_test.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr const char* GENERIC_FILE = "glsl/generic/generic_0.bin";

// Each test starts from a running renderer, changes a setting, the disk or a cached file, and then
// counts links with LinksOfAStart. A count of 0 means that the programs came from the cache.
class BinaryCache : public Support::RendererTest {
protected:
    void SetUp() override
    {
        AddFiles({{"gfx/red.tga", Support::Picture::Filled(4, 4, Support::RED).Tga()}});
        Start();
        // Without program binaries each start would have to link, and the counts below would mean
        // nothing.
        ASSERT_TRUE(glConfig2.programBinaries);
    }

    // Restarts the programs and draws; returns how many programs that linked.
    int LinksOfAStart()
    {
        // The spy has to exist before the restart, or links made during it would be missed.
        GLSpy<glLinkProgram> links;
        Execute("glsl_restart");
        // The draw makes sure that the generic program is really needed, and the red window shows
        // that a program loaded from a binary also works.
        EXPECT_EQ(Draw([&] { FillWindow(Material("gfx/red")); }).Count(Support::RED), WIDTH * HEIGHT);
        return links.TakeCalls();
    }
};

TEST_F(BinaryCache, ASecondStartLinksNothing)
{
    // With lazy building off, this restart builds the permutations up front and leaves their files
    // for the next start.
    Set("r_lazyShaders", "0");
    Restart();
    ASSERT_TRUE(fs.Home().Exists("glsl/lightMapping/lightMapping_5.bin"));
    EXPECT_EQ(LinksOfAStart(), 0);
}

TEST_F(BinaryCache, ASettingThatTheTextsSeeOutdatesEveryFile)
{
    ASSERT_EQ(LinksOfAStart(), 1);
    Set("r_showNormalMaps", "1");
    Restart(false);
    EXPECT_EQ(LinksOfAStart(), 1);
    EXPECT_EQ(LinksOfAStart(), 0);
}

TEST_F(BinaryCache, ADiskDownToItsReserveGetsNoBinariesAndTheProgramsStillLink)
{
    Support::FakeDisk disk;
    disk.SetFree(FS::FreeSpace::RESERVE_BYTES);
    // The files of earlier starts have to go, or the program would be loaded from one and nothing
    // would try to write.
    std::filesystem::remove_all(fs.Home().Path("glsl"));
    EXPECT_EQ(LinksOfAStart(), 1);
    EXPECT_FALSE(fs.Home().Exists(GENERIC_FILE));
    EXPECT_TRUE(log.Contains("Not writing the GPU program binary 'glsl/generic/generic_0.bin'")) << log.Text();
}

TEST_F(BinaryCache, TheHeaderNamesVersionMacrosAndLength)
{
    LinksOfAStart();
    const std::string file = fs.Home().Read(GENERIC_FILE);
    // The header is 15 words of 4 bytes, 60 bytes in all, and the binary follows it directly.
    std::array<uint32_t, 15> words{};
    ASSERT_GT(file.size(), sizeof(words));
    std::memcpy(words.data(), file.data(), sizeof(words));

    using testing::_;
    EXPECT_THAT(words, testing::ElementsAre(4, _, _, 1, 2, 3, 4, 5, 13, 15, 0, 0, 7, _, file.size() - sizeof(words)));
}

TEST_F(BinaryCache, DamagedAndOutdatedFilesAreRebuilt)
{
    ASSERT_EQ(LinksOfAStart(), 1);
    const std::string intact = fs.Home().Read(GENERIC_FILE);
    // Flips the lowest bit of one byte in a copy, so the cases do not add up.
    const auto flipped = [&](size_t offset) {
        std::string file = intact;
        file[offset] ^= 1;
        return file;
    };

    // Byte offsets follow the header: version at 0, checksum at 4, driver at 8, nine macro words
    // from 12, macro count at 48, format at 52 and length at 56. On a little-endian machine
    // offsets 51 and 59 hit the highest byte, so a count of 7 becomes 16777223.
    const struct {
        const char* what;
        std::string file;
        bool invalidates = false;
    } cases[] = {
        {"empty", ""},
        {"cut in the header", intact.substr(0, 59)},
        {"cut in the binary", intact.substr(0, intact.size() - 1)},
        {"no binary", intact.substr(0, 56) + std::string(4, '\0')},
        {"version", flipped(0), true},
        {"checksum", flipped(4)},
        {"driver", flipped(8), true},
        {"macro type", flipped(12)},
        {"macro count", flipped(51)},
        {"format", flipped(52)},
        {"length", flipped(59)},
        {"binary", flipped(intact.size() / 2)},
    };
    for (const auto& damage : cases) {
        SCOPED_TRACE(damage.what);
        fs.Home().Write(GENERIC_FILE, damage.file);
        log.Take();
        EXPECT_EQ(LinksOfAStart(), 1);
        EXPECT_EQ(log.Contains("Invalidating shader binary cache"), damage.invalidates);
        // No link the second time shows that the bad file was replaced, not just passed over.
        EXPECT_EQ(LinksOfAStart(), 0);
        ExpectNoGLErrors();
    }
}

} // namespace
