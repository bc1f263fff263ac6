// Paths, host files, listings, the roots and the commands that show them.

#include "filesystem/completion.h"
#include "filesystem/file_system_test.h"
#include "filesystem/home_path.h"
#include "filesystem/path.h"
#include "filesystem/roots.h"

#include <unistd.h>

namespace {

using namespace FS;
using testing::ElementsAre;
using testing::UnorderedElementsAre;
using Files = FileSystemTest;

TEST(Paths, AreJoinedAndStripped)
{
    // An empty side adds no slash, and a slash that ends the left side is not doubled. One that
    // begins the right side is kept.
    EXPECT_EQ(Path::Build("", "x"), "x");
    EXPECT_EQ(Path::Build("a", ""), "a");
    EXPECT_EQ(Path::Build("a/", "b"), "a/b");
    EXPECT_EQ(Path::Build("a", "/b"), "a//b");
    // Only the last extension goes, and a dot in a directory's name is none. A path that ends in a
    // slash gives just "/".
    for (const auto& [path, stripped] :
         {std::pair{"m/a.bsp", "m/a"}, {"a.b/c", "a.b/c"}, {"x.tar.gz", "x.tar"}, {"dir/", "/"}, {"", ""}}) {
        EXPECT_EQ(Path::StripExtension(path), stripped);
    }
}

TEST_F(Files, InvalidPathsNeverReachTheDisk)
{
    for (const char* path :
         {"", ".hidden", "a/../b", "a/./b", "a//b", "/abs", "name.", "dir/", "a b", "\xc3\xa4", "a\\b"}) {
        EXPECT_FALSE(HomePath::OpenMode(path, openMode_t::MODE_WRITE, err));
        EXPECT_EQ(err, filesystem_error::invalid_filename) << path;
    }
    // Opening for writing would have created files or directories, so an empty home path shows
    // that the names were refused first.
    EXPECT_THAT(Names(HomePath::ListFiles("")), ElementsAre());
    EXPECT_THROW(HomePath::DeleteFile("../x"), std::system_error);
    // The throwing call reports through its exception and leaves the shared throw_err clear for
    // later calls.
    EXPECT_FALSE(throw_err);

    EXPECT_TRUE(HomePath::OpenMode("a-b+c/~d_e/f.txt", openMode_t::MODE_WRITE, err));
    EXPECT_FALSE(err);
    // The write above created this directory. Its name is valid, so the error now comes from the
    // disk.
    HomePath::OpenMode("a-b+c", openMode_t::MODE_READ, err);
    EXPECT_EQ(err, std::errc::is_a_directory);
}

TEST_F(Files, ATreeIsListedInPreOrderWithoutInvalidNames)
{
    for (const char* path : {"t/a/b/c.txt", "t/a/d", "t/e", "t/.hidden", "t/with blank"}) {
        home.Write(path, "");
    }
    // The slash at the end makes "empty" itself a directory to create, not a file name to leave
    // out.
    RawPath::CreatePathTo(home.Path("t/empty/"));

    const std::vector<std::string> names = Names(HomePath::ListFilesRecursive("t"));
    EXPECT_THAT(names, UnorderedElementsAre("a/", "a/b/", "a/b/c.txt", "a/d", "e", "empty/"));
    // The order of siblings is left open, but a directory's content has to follow it directly,
    // which the element after "a/b/" proves.
    EXPECT_EQ(std::find(names.begin(), names.end(), "a/b/")[1], "a/b/c.txt");
    EXPECT_THAT(Names(HomePath::ListFiles("t/")), UnorderedElementsAre("a/", "e", "empty/"));
    EXPECT_TRUE(HomePath::ListFilesRecursive("missing", err).Finished());
    EXPECT_EQ(err, std::errc::no_such_file_or_directory);
}

TEST_F(Files, AMoveCreatesDirectoriesAndAFailedOneNothing)
{
    const std::string content(200000, 'c');
    home.Write("old", content);
    {
        // The limit ignores SIGXFSZ, so a write beyond 1000 bytes fails with EFBIG, here
        // file_too_large, instead of ending the process. The block lifts it again before the next
        // move.
        const FileSizeLimit limit(1000);
        HomePath::MoveFile("full/new", "old", err);
    }
    EXPECT_EQ(err, std::errc::file_too_large);
    EXPECT_THAT(Names(HomePath::ListFiles("full")), ElementsAre());

    HomePath::MoveFile("dir/new", "old");
    EXPECT_EQ(home.Read("dir/new"), content);
    HomePath::MoveFile("other/new", "old", err);
    EXPECT_EQ(err, std::errc::no_such_file_or_directory);
    // The source is gone after the move before, and the failed move must not leave the target's
    // directory behind.
    EXPECT_FALSE(home.Exists("other"));
}

#ifdef __linux__
TEST_F(Files, AFailedMoveAcrossDevicesKeepsTheTarget)
{
    // /dev/shm is normally a file system of its own in memory, so a rename cannot reach the home
    // path and the content has to be copied. The process number keeps parallel runs apart.
    const std::string source = "/dev/shm/halvane-test-" + std::to_string(getpid());
    const std::string content(5000, 'n');
    RawPath::OpenMode(source, openMode_t::MODE_WRITE).Write(content.data(), content.size());
    home.Write("target", "good");
    {
        const FileSizeLimit limit(1000);
        RawPath::MoveFile(home.Path("target"), source, err);
    }
    EXPECT_TRUE(err);
    // The copy broke off after at most 1000 of 5000 bytes, and none of them may show in the
    // target.
    EXPECT_EQ(home.Read("target"), "good");

    // The same move without the limit also removes the source, so nothing stays in /dev/shm.
    RawPath::MoveFile(home.Path("target"), source);
    EXPECT_EQ(home.Read("target"), content);
    EXPECT_FALSE(RawPath::FileExists(source));
}
#endif

TEST_F(Files, NamesAreCompleted)
{
    for (const char* path : {"config/auto.cfg", "config/auto.txt", "config/all/b.cfg", "config/z.cfg"}) {
        home.Write(path, "");
    }
    const auto inHome = [](const char* prefix, bool subdirs, bool strip) {
        return Candidates(HomePath::CompleteFilename(prefix, "config", ".cfg", subdirs, strip));
    };
    // "auto.txt" has the wrong extension; the directory is offered because its name matches the
    // prefix.
    EXPECT_THAT(inHome("a", true, false), UnorderedElementsAre("auto.cfg", "all/"));
    EXPECT_THAT(inHome("all/", true, false), ElementsAre("all/b.cfg"));
    EXPECT_THAT(inHome("a", false, true), ElementsAre("auto"));
    EXPECT_THAT(inHome("all/b", false, true), ElementsAre());
    EXPECT_THAT(inHome("../", true, false), ElementsAre());

    fs.LoadPak("p", {{"s/sub/a.cfg", ""}, {"s/sub/b.cfg", ""}, {"s/other/c.txt", ""}, {"s/d.cfg", ""}});
    // A sub-directory of a package comes up once for each matching file in it, hence "s/sub/"
    // twice; "s/other/" has no .cfg file and is left out.
    EXPECT_THAT(Candidates(PakPath::CompleteFilename("s/", "", ".cfg", true, false)),
                UnorderedElementsAre("s/sub/", "s/sub/", "s/d.cfg"));
}

TEST_F(Files, TheRootsAreCanonicalAndSearchedOnce)
{
    home.Write("extra/a_1.hpkdir/f", "");
    // "extra/.." resolves to the home directory, and "extra/" is the same path as "extra", so it
    // is searched once. The new home path's "pkg" is added at the end.
    Initialize(home.Path("new/home"), home.Path("extra/.."),
               {home.Path("extra"), home.Path("missing"), home.Path("extra/")});
    EXPECT_EQ(libPath, home.Path());
    EXPECT_THAT(pakPaths, ElementsAre(home.Path("extra"), home.Path("new/home/pkg")));
    EXPECT_TRUE(log.Contains("Ignoring path " + home.Path("missing")));
    EXPECT_TRUE(FindPak("a"));
}

TEST_F(Files, CommandsShowThePackagesAndOnlyTheHomePath)
{
    fs.LoadPak("p", {{"d/a.cfg", ""}, {"d/b.txt", ""}});
    home.Write("d/c.CFG", "");
    const auto run = [&](const char* command) {
        // Drops what was logged before, so that the result is this command's output alone.
        log.Take();
        Cmd::ExecuteCommand(command);
        return log.Take();
    };
    const std::string pak = home.Path("pkg/p_1.hpk");
    EXPECT_EQ(run("which d/a.cfg"), "File \"d/a.cfg\" found in \"" + pak + "\"\n");
    // The file exists in the home path, but "which" looks only in packages. "dir" shows both, and
    // its pattern ignores case.
    EXPECT_EQ(run("which d/c.CFG"), "File not found: \"d/c.CFG\"\n");
    EXPECT_EQ(run("listPaths"), "Home path: " + home.Path() + "\nLoaded pak: " + pak + "\n");
    EXPECT_THAT(run("dir d *.cfg"), testing::MatchesRegex("In Paks:\n-{8}\na.cfg\n+In Homepath\n-{11}\nc.CFG\n"));
    EXPECT_THAT(run("dir ../.."), testing::EndsWith("-----------\n^1ERROR^*: Path does not exist\n"));
}

} // namespace
