// Loading packages: dependencies, override order, checksums, and the lists of servers.

#include "filesystem/file_system_test.h"
#include "filesystem/game_paks.h"
#include "support/drop.h"
#include "support/shell.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>

namespace {

using namespace FS;
using testing::ElementsAre;
using testing::UnorderedElementsAre;
using Loading = FileSystemTest;

// Writes small packages into a scratch home directory, loads them by name, as the base package or
// from a server's list, and checks what ended up loaded. The order of PakPath::loadedPaks is the
// order of precedence, so most tests compare that list and then read files that several packages
// contain. The loaded set is shared state: a test that loads a second time calls
// PakPath::ClearPaks first when it wants to start from nothing. Open descriptors are counted
// before and after a load, because a failed one must not keep its archives open.
std::vector<std::string> Loaded()
{
    std::vector<std::string> names;
    for (const LoadedPakInfo& pak : PakPath::loadedPaks) {
        // A legacy package has an empty version, so it appears with a trailing underscore, as in
        // "old_".
        names.push_back(pak.name + "_" + pak.version);
    }
    return names;
}

// Probes the numbers 0 to 255, since fcntl fails on a descriptor that is not open. Higher
// descriptors go unseen, which is enough for a handful of packages.
int OpenDescriptors()
{
    int count = 0;
    for (int fd = 0; fd < 256; fd++) {
        count += fcntl(fd, F_GETFD) != -1;
    }
    return count;
}

TEST_F(Loading, APackageOverridesItsDependencies)
{
    // The first line is empty and skipped, the second has three words and is reported, and the
    // others show that tabs, spaces, carriage returns and a missing last newline do no harm.
    fs.AddPak("top_1.hpk", {{"DEPS", "\n a b c\r\n\tmid 1 \r\nlow"}, {"x", "top"}});
    // Names top again, a cycle that must end. The dependency "mid 1" asks for this version, so
    // mid_2 is passed over, while "low" without a version takes low_2.
    fs.AddPak("mid_1.hpkdir/", {{"DEPS", "top\n"}, {"x", "mid"}, {"d/y", "mid"}});
    fs.AddPak("mid_2.hpk", {{"d/y", "newer"}});
    fs.AddPak("low_1.hpk", {{"z", "older"}});
    fs.AddPak("low_2.hpk", {{"d/y", "low"}, {"d/e/z", "low"}, {"../evil", ""}});

    ASSERT_TRUE(FS_LoadPak("top"));
    EXPECT_THAT(Loaded(), ElementsAre("top_1", "mid_1", "low_2"));
    // x comes from top, d/y from mid, which precedes low, and d/e/z from low, the only loaded
    // package that has it.
    EXPECT_EQ(Read("x") + Read("d/y") + Read("d/e/z"), "topmidlow");
    EXPECT_EQ(Read("DEPS"), "[No such file]");
    EXPECT_TRUE(log.Contains("Invalid dependency specification on line 2"));
    EXPECT_TRUE(log.Contains("Invalid filename '../evil'"));

    // Lists only files directly in d: neither the subdirectory e nor d/e/z appears.
    EXPECT_THAT(Names(PakPath::ListFiles("d")), ElementsAre("y"));
    EXPECT_THAT(Names(PakPath::ListFilesRecursive("")), UnorderedElementsAre("x", "d/y", "d/e/z"));
    // Directories go by their full path, so "e" is unknown although d/e exists.
    PakPath::ListFiles("e", err);
    EXPECT_EQ(err, filesystem_error::no_such_directory);
}

// Each package's own files come before its dependencies, which load in the order of its dependency file; a package
// reached again, through a diamond or a cycle, stays where it was first loaded.
TEST_F(Loading, ADiamondAndACycleLoadEachPackageOnceInOrder)
{
    fs.AddPak("top_1.hpk", {{"DEPS", "left\nright"}, {"x", "top"}});
    fs.AddPak("left_1.hpk", {{"DEPS", "bottom"}, {"x", "left"}, {"y", "left"}});
    fs.AddPak("right_1.hpkdir/", {{"DEPS", "bottom 1\ntop\nend"}, {"y", "right"}, {"z", "right"}});
    fs.AddPak("bottom_1.hpk", {{"DEPS", "left\nright"}, {"z", "bottom"}, {"w", "bottom"}});
    fs.AddPak("end_1.hpk", {{"v", "end"}});

    ASSERT_TRUE(FS_LoadPak("top"));
    // Loading goes depth first: top brings left, left brings bottom, and bottom brings right
    // before top reaches its own second line. Right finds bottom and top loaded and adds only end.
    EXPECT_THAT(Loaded(), ElementsAre("top_1", "left_1", "bottom_1", "right_1", "end_1"));
    // The z comes from bottom, which was loaded before right.
    EXPECT_EQ(Read("x") + Read("y") + Read("z") + Read("w") + Read("v"), "topleftbottombottomend");
    // The directory package right_1 is listed without a checksum, unlike the zips.
    EXPECT_THAT(FS_LoadedPaks(), testing::MatchesRegex("top_1_[0-9a-f]{8}.hpk left_1_[0-9a-f]{8}.hpk "
                                                       "bottom_1_[0-9a-f]{8}.hpk right_1.hpk end_1_[0-9a-f]{8}.hpk"));
}

// A legacy package is loaded as a dependency, but its dependency file is never read: a zip's is one of its files.
TEST_F(Loading, ALegacyDependencyLoadsNoDependenciesOfItsOwn)
{
    Set("fs_legacypaks", "1");
    fs.AddPak("top_1.hpk", {{"DEPS", "old\nzipped"}});
    fs.AddPak("old.lpkdir/", {{"DEPS", "never"}, {"x", "old"}});
    fs.AddPak("zipped.lpk", {{"DEPS", "never"}, {"y", "zipped"}});
    // Exists so that following either legacy dependency file would succeed and show up in the
    // loaded list.
    fs.AddPak("never_1.hpk", {{"x", "never"}});

    ASSERT_TRUE(FS_LoadPak("top"));
    EXPECT_THAT(Loaded(), ElementsAre("top_1", "old_", "zipped_"));
    EXPECT_EQ(Read("x") + Read("y") + Read("DEPS"), "oldzippednever");
}

TEST_F(Loading, AFailedLoadIsTakenBackWhole)
{
    fs.LoadPak("first", {{"x", "first"}});
    // The three dependencies differ on purpose: first is loaded already and must stay, fine loads
    // and must be taken back, and absent makes the whole load fail.
    fs.AddPak("top_1.hpk", {{"DEPS", "first\nfine\nabsent 2"}, {"x", "top"}, {"y", ""}});
    fs.AddPak("fine_1.hpk", {{"z", ""}});
    const int descriptors = OpenDescriptors();

    // The second attempt would end differently if the first had left top or fine marked as loaded.
    for (int attempt = 0; attempt < 2; attempt++) {
        PakPath::InternalLoadPak(*FindPak("top"), {}, "", err);
        EXPECT_EQ(err, filesystem_error::missing_dependency);
    }
    EXPECT_THAT(Loaded(), ElementsAre("first_1"));
    // Neither y from top nor z from fine may still be found.
    EXPECT_THAT(Names(PakPath::ListFiles("")), ElementsAre("x"));
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(Loading, AClientLoadsExactlyTheServersList)
{
    fs.AddPak("game_1.hpk", {{"DEPS", "dep"}, {"x", "game"}});
    fs.AddPak("dep_1.hpk", {{"y", "dep"}});
    FS_LoadPak("game");
    const std::string list = FS_LoadedPaks();
    EXPECT_THAT(list, testing::MatchesRegex("game_1_[0-9a-f]{8}.hpk dep_1_[0-9a-f]{8}.hpk"));
    // The name and version match the loaded package but the checksum does not, which is enough to
    // refuse the list.
    EXPECT_FALSE(FS_LoadServerPaks("game_1_0000000a.hpk", false)) << "a loaded package is compared too";

    PakPath::ClearPaks();
    // Takes the true entry for game, a wrong checksum for dep and a legacy package that does not
    // exist. Only game loads: its own dependency file would bring in dep_1, but with a server's
    // list it is not followed.
    EXPECT_FALSE(FS_LoadServerPaks(list.substr(0, list.find(' ')) + " dep_1_0000000a.hpk old.lpk", false));
    EXPECT_THAT(Loaded(), ElementsAre("game_1"));
    ASSERT_EQ(fs_missingPaks.size(), 2u);
    // Missing packages keep the order of the list, so dep with its checksum comes before old.
    EXPECT_EQ(fs_missingPaks[0].checksum, 0xAu);
    EXPECT_EQ(fs_missingPaks[1].name, "old");
    EXPECT_TRUE(FS_LoadServerPaks(list, false));

    EXPECT_EQ(Support::DropMessage([] { FS_LoadServerPaks("junk", false); }),
              "Invalid pak reference from server: junk");
    // A .hpk entry without a checksum stands for a directory package on the server, which is
    // refused here but accepted below when the second argument is true.
    EXPECT_THAT(Support::DropMessage([] { FS_LoadServerPaks("d_1.hpk", false); }),
                testing::HasSubstr("from a directory"));
    EXPECT_TRUE(FS_LoadServerPaks("d_1.hpk", true));
}

TEST_F(Loading, ExtraPackagesComeBeforeTheBasePackage)
{
    // The checksum in the name does not match the content. That gives a warning, but the package
    // still loads.
    fs.AddPak("vostrel_1_0000000a.hpk", {{"x", "base"}});
    fs.AddPak("extra_1.hpk", {{"x", "extra"}});
    // Written directly and not through fs.AddPak, so the list of packages has to be refreshed
    // before mod can be found.
    home.Write("pkg/mod_1.hpk", "not a zip");
    RefreshPaks();
    Set("fs_extrapaks", "extra");
    // The chosen base package cannot be read, so the default one, vostrel, takes its place.
    Set("fs_basepak", "mod");

    FS_LoadBasePak();
    EXPECT_THAT(Loaded(), ElementsAre("extra_1", "vostrel_1"));
    EXPECT_TRUE(log.Contains("Failed to load pak 'mod': Bad zip file"));
    EXPECT_TRUE(log.Contains("Pak checksum doesn't match filename"));
}

TEST_F(Loading, ACorruptBasePackageIsFatal)
{
    home.Write("pkg/vostrel_1.hpk", "not a zip");
    RefreshPaks();
    // With the default package unreadable and no lower version, nothing is left to try and the
    // process exits. EXPECT_EXIT runs this in a child process.
    EXPECT_EXIT(FS_LoadBasePak(), testing::ExitedWithCode(1), "Could not load default base pak 'vostrel'");
}

// A download of a higher version that does not load must not keep the game from starting.
TEST_F(Loading, AVersionThatFailsGivesWayToTheNextLowerOne)
{
    const auto addCutShort = [&](const std::string& fileName) {
        fs.AddPak(fileName, {{"x", "damaged"}, {"y", "damaged"}});
        const std::string whole = home.Read("pkg/" + fileName);
        // A zip keeps its directory at the end, so half a file is a bad zip. Its name is
        // unchanged, so it is still found and tried as the highest version.
        home.Write("pkg/" + fileName, whole.substr(0, whole.size() / 2));
    };
    fs.AddPak("vostrel_1.hpk", {{"x", "base 1"}});
    fs.AddPak("vostrel_2.hpk", {{"x", "base 2"}});
    // Here dep loads before absent is found missing, so dep has to be withdrawn too; the missing z
    // below shows it.
    fs.AddPak("vostrel_3.hpk", {{"DEPS", "dep\nabsent"}, {"x", "base 3"}});
    fs.AddPak("dep_1.hpk", {{"z", "dep"}});
    addCutShort("vostrel_4.hpk");
    fs.AddPak("mod_1.hpk", {{"y", "mod 1"}});
    addCutShort("mod_2.hpk");
    fs.AddPak("mod_3.hpk", {{"DEPS", "absent 1"}});
    Set("fs_extrapaks", "mod mod"); // the second time, the version that loads is loaded already

    FS_LoadBasePak();
    // Falls from mod 3 to 2 to 1 and from vostrel 4 to 3 to 2. It stops at the first version that
    // loads, so vostrel_1 is not used.
    EXPECT_THAT(Loaded(), ElementsAre("mod_1", "vostrel_2"));
    EXPECT_EQ(Read("x") + Read("y") + Read("z"), "base 2mod 1[No such file]");
    const std::string text = log.Text();
    for (const auto& [failed, next, error] : {std::tuple{"vostrel_4.hpk", "vostrel_3.hpk", "Bad zip file"},
                                              {"vostrel_3.hpk", "vostrel_2.hpk", "Missing dependency"},
                                              {"mod_3.hpk", "mod_2.hpk", "Missing dependency"},
                                              {"mod_2.hpk", "mod_1.hpk", "Bad zip file"}}) {
        EXPECT_THAT(text, testing::ContainsRegex("Failed to load pak '[^']*/pkg/" + std::string(failed) +
                                                 "': " + error + "; falling back to '[^']*/pkg/" + next + "'"));
    }
    EXPECT_THAT(FS_LoadedPaks(), testing::MatchesRegex("mod_1_[0-9a-f]{8}.hpk vostrel_2_[0-9a-f]{8}.hpk"));

    PakPath::ClearPaks();
    EXPECT_FALSE(FS_LoadServerPaks("vostrel_4_0000000a.hpk mod_2_0000000a.hpk", false))
        << "a server's exact version is never replaced by another";
    EXPECT_THAT(Loaded(), ElementsAre());
    EXPECT_EQ(fs_missingPaks.size(), 2u);
}

// A start that failed on a package gives it up; no later choice of the base package may pick it again.
TEST_F(Loading, AVersionGivenUpStaysGivenUpForTheRun)
{
    fs.AddPak("vostrel_1.hpk", {{"x", "base 1"}});
    const std::string base2 = fs.AddPak("vostrel_2.hpk", {{"x", "base 2"}});
    fs.AddPak("mod_1.hpk", {{"y", "mod 1"}});
    const std::string mod2 = fs.AddPak("mod_2.hpk", {{"y", "mod 2"}});
    fs.AddPak("alone_1.hpk", {{"z", "alone"}});
    // The base package came later than the extra one, as a download would. The change time counts too, and setting
    // a time changes that to now, so the later file is set ahead.
    std::filesystem::last_write_time(base2, std::filesystem::last_write_time(mod2) + std::chrono::hours(1));
    RefreshPaks();
    Set("fs_extrapaks", "mod alone");

    FS_LoadBasePak();
    // Keeps the exact versions and checksums for the server's list at the end of the test.
    const std::string firstList = FS_LoadedPaks();
    EXPECT_THAT(Loaded(), ElementsAre("mod_2", "alone_1", "vostrel_2"));

    std::vector<std::string> fallbacks;
    // Each round gives up one package and loads again, as a restart would. The loop ends after two
    // rounds, since mod_1, alone_1 and vostrel_1 have no lower version to go to.
    while (const std::optional<PakFallback> fallback = FS_GiveUpNewestBasePak()) {
        fallbacks.push_back(fallback->givenUp.substr(home.Path().size()) + " -> " +
                            fallback->replacement.substr(home.Path().size()));
        PakPath::ClearPaks();
        FS_LoadBasePak();
    }
    // The newest file goes first, so vostrel_2 precedes mod_2 although mod stands earlier in the
    // loaded list. The package alone is passed over.
    EXPECT_THAT(fallbacks, ElementsAre("/pkg/vostrel_2.hpk -> /pkg/vostrel_1.hpk", "/pkg/mod_2.hpk -> /pkg/mod_1.hpk"));
    EXPECT_THAT(Loaded(), ElementsAre("mod_1", "alone_1", "vostrel_1"));
    EXPECT_EQ(Read("x") + Read("y"), "base 1mod 1");

    PakPath::ClearPaks();
    // Asking by name alone must not bring back vostrel_2, although its file is still there.
    EXPECT_TRUE(FS_LoadPak("vostrel"));
    EXPECT_THAT(Loaded(), ElementsAre("vostrel_1"));

    PakPath::ClearPaks();
    EXPECT_TRUE(FS_LoadServerPaks(firstList, false)) << "a server that names the exact version still gets it";
    EXPECT_THAT(Loaded(), ElementsAre("mod_2", "alone_1", "vostrel_2"));
}

// A map is chosen by its highest version, and a newer download that does not load must not hide the older map.
TEST_F(Loading, AMapVersionThatFailsGivesWayAndLeavesNothingBehind)
{
    fs.AddPak("map-arena_1.hpk", {{"maps/arena.bsp", "1"}});
    fs.AddPak("map-arena_8.hpk", {{"maps/arena.bsp", "8"}});
    const std::string whole = home.Read("pkg/map-arena_8.hpk");
    // Cuts the file just before the record that ends a zip's directory, so everything is present
    // except what a reader needs to find the rest.
    home.Write("pkg/map-arena_8.hpk", whole.substr(0, whole.rfind("PK\x05\x06")));
    fs.AddPak("map-arena_9.hpk", {{"maps/arena.bsp", "9"}, {"only-9", ""}, {"DEPS", "dep\nabsent"}});
    fs.AddPak("dep_1.hpk", {{"from-dep", ""}});
    fs.LoadPak("vostrel", {{"x", ""}});
    // Counted after vostrel is loaded, so only what the map load adds makes a difference.
    const int descriptors = OpenDescriptors();

    EXPECT_TRUE(FS_LoadPak("map-arena"));
    EXPECT_THAT(Loaded(), ElementsAre("vostrel_1", "map-arena_1"));
    EXPECT_EQ(Read("maps/arena.bsp"), "1");
    EXPECT_FALSE(PakPath::FileExists("only-9"));
    EXPECT_FALSE(PakPath::FileExists("from-dep"));
    // One more descriptor, that of map-arena_1; versions 9 and 8 and dep_1 must have given theirs
    // back.
    EXPECT_EQ(OpenDescriptors(), descriptors + 1);
    const std::string text = log.Text();
    EXPECT_THAT(text, testing::ContainsRegex("Failed to load pak '[^']*/pkg/map-arena_9.hpk': Missing dependency; "
                                             "falling back to '[^']*/pkg/map-arena_8.hpk'"));
    EXPECT_THAT(text, testing::ContainsRegex("Failed to load pak '[^']*/pkg/map-arena_8.hpk': Bad zip file; "
                                             "falling back to '[^']*/pkg/map-arena_1.hpk'"));
}

// Lists what the system reports, so unlike OpenDescriptors it has no upper number. The count
// includes the descriptor used for the listing itself, which cancels out when two counts are
// compared.
int OpenDescriptorsOfProcess()
{
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}));
}

// Each link depends on the next, and the last on nothing.
void WriteChain(const Support::ScratchFileSystem& fs, int length)
{
    for (int i = 1; i <= length; i++) {
        const std::string name = "link-" + std::to_string(i) + "_1.hpkdir/";
        // Writes bare directory packages that hold nothing but the dependency file; the empty one
        // at the end stops the chain.
        fs.Home().Write("pkg/" + name + "DEPS", i < length ? "link-" + std::to_string(i + 1) : "");
    }
    // One refresh after the loop is enough, instead of one for every package.
    RefreshPaks();
}

// Followed to its end with a call for each package, the chain would overflow the stack; it is refused at the bound,
// leaving nothing loaded and no descriptor open.
TEST_F(Loading, AChainOfTenThousandPackagesIsRefusedWithoutACrash)
{
    WriteChain(fs, 10'000);
    fs.AddPak("top_1.hpk", {{"DEPS", "link-1"}, {"x", "top"}});
    const int descriptors = OpenDescriptorsOfProcess();

    EXPECT_FALSE(FS_LoadPak("top"));
    // The package asked for counts too: top and link-1 to link-63 make 64, so link-64 is the first
    // one refused.
    EXPECT_THAT(log.Text(), testing::ContainsRegex("Pak '[^']*/pkg/top_1.hpk' needs more than 64 packages with its "
                                                   "dependencies; refusing '[^']*/pkg/link-64_1.hpkdir/' required "
                                                   "by '[^']*/pkg/link-63_1.hpkdir/'"));
    EXPECT_TRUE(log.Contains("Failed to load pak 'top': Too many dependencies"));
    EXPECT_THAT(Loaded(), ElementsAre());
    EXPECT_EQ(OpenDescriptorsOfProcess(), descriptors);

    std::error_code err;
    // Called directly to get the error code itself, which FS_LoadPak turns into a log message and
    // a false result.
    PakPath::InternalLoadPak(*FindPak("top"), std::nullopt, "", err);
    EXPECT_EQ(err, pak_dependency_error::too_many_dependencies);
    EXPECT_THAT(Loaded(), ElementsAre());
}

// A package may bring in as many packages as the bound allows, each holding its descriptor; one more, and the base
// package gives way to the version below it.
TEST_F(Loading, APackageBringsInAtMostTheBoundOfPackages)
{
    // Has to agree with the limit the loader applies, since the counts below are built from it.
    constexpr int BOUND = 64;
    for (int i = 1; i <= BOUND; i++) {
        fs.AddPak("link-" + std::to_string(i) + "_1.hpk",
                  {{"DEPS", i < BOUND ? "link-" + std::to_string(i + 1) : ""}, {std::to_string(i), ""}});
    }
    // Starts at link-2, so short and 63 links make exactly 64 packages. Starting at link-1,
    // vostrel_2 would need 65.
    fs.AddPak("short_1.hpk", {{"DEPS", "link-2"}});
    fs.AddPak("vostrel_1.hpk", {{"x", "base 1"}});
    fs.AddPak("vostrel_2.hpk", {{"DEPS", "link-1"}, {"x", "base 2"}});
    const int descriptors = OpenDescriptorsOfProcess();

    FS_LoadBasePak();
    EXPECT_THAT(Loaded(), ElementsAre("vostrel_1"));
    EXPECT_EQ(Read("x"), "base 1");
    EXPECT_THAT(log.Text(), testing::ContainsRegex("Failed to load pak '[^']*/pkg/vostrel_2.hpk': Too many "
                                                   "dependencies; falling back to '[^']*/pkg/vostrel_1.hpk'"));
    // Only vostrel_1 stays open; the archives opened for vostrel_2 are closed again.
    EXPECT_EQ(OpenDescriptorsOfProcess(), descriptors + 1);

    PakPath::ClearPaks();
    ASSERT_TRUE(FS_LoadPak("short"));
    EXPECT_EQ(PakPath::loadedPaks.size(), size_t{BOUND});
    // The end of the chain loads last, which shows that the bound did not cut it short.
    EXPECT_EQ(Loaded().back(), "link-" + std::to_string(BOUND) + "_1");
    EXPECT_TRUE(PakPath::FileExists(std::to_string(BOUND)));
    EXPECT_EQ(OpenDescriptorsOfProcess(), descriptors + BOUND);
}

TEST_F(Loading, MapsAreFoundWithoutLoadingTheRest)
{
    // Only maps/arena.bsp counts as a map: the extension is case-sensitive and subdirectories are
    // not searched.
    fs.AddPak("map-arena_1.hpk", {{"maps/arena.bsp", ""}, {"maps/UP.BSP", ""}, {"maps/s/deep.bsp", ""}, {"sky", ""}});
    // Hidden until fs_legacypaks is set. Its missing dependency does not matter, since a legacy
    // package's dependency file is not followed.
    fs.AddPak("old.lpk", {{"maps/old.bsp", ""}, {"DEPS", "absent"}});
    EXPECT_THAT(GetAvailableMaps(), ElementsAre("arena"));
    // Listing the maps looked inside the package, but must not leave it loaded.
    EXPECT_FALSE(PakPath::FileExists("sky"));
    EXPECT_EQ(FS_LoadedPaks(), "");

    Set("fs_legacypaks", "1");
    EXPECT_THAT(GetAvailableMaps(), ElementsAre("arena", "old"));
    EXPECT_TRUE(FS_LoadPak("map-arena"));
    EXPECT_TRUE(PakPath::FileExists("sky"));
}

TEST_F(Loading, TheBuildMakesTheBasePackageReproducibly)
{
    fs.AddBuiltPaks();
    FS_LoadBasePak();
    EXPECT_TRUE(PakPath::FileExists("default.cfg"));

    const auto make = [&](const std::string& archive) {
        Support::Shell("cd " + home.Path() + " && " HALVANE_SOURCE_DIR "/scripts/make-package " + archive + " =data");
        return home.Read(archive);
    };
    home.Write("data/b/c", "1");
    home.Write("data/a", "2");
    const std::string first = make("one.hpk");
    // Changes only the time and the permissions, so equal archives show that neither gets into the
    // package.
    Support::Shell("touch -t 200102030405 " + home.Path("data/a") + " && chmod 755 " + home.Path("data/a"));
    EXPECT_EQ(make("two.hpk"), first);
}

} // namespace
