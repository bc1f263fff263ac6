// The downloads that an earlier run left unfinished are removed at start.

#include "filesystem/file_system_test.h"
#include "filesystem/unfinished_downloads.h"

#include <unistd.h>

namespace {

using UnfinishedDownloads = FileSystemTest;

TEST_F(UnfinishedDownloads, OnlyTheTemporaryFilesOfThePackageDirectoryGo)
{
    // A package whose name holds a '/' is downloaded into a sub-directory of "pkg/".
    for (const char* path : {"pkg/foo_1.hpk.tmp", "pkg/map-bar_2.hpk.tmp", "pkg/sub/x.hpk.tmp", "pkg/sub/deeper/y.tmp",
                             "pkg/foo_1.hpk", "pkg/tmp", "pkg/sub/keep.hpk", "config/autogen.cfg.tmp"}) {
        home.Write(path, "left");
    }

    FS::RemoveUnfinishedDownloads();
    for (const char* gone :
         {"pkg/foo_1.hpk.tmp", "pkg/map-bar_2.hpk.tmp", "pkg/sub/x.hpk.tmp", "pkg/sub/deeper/y.tmp"}) {
        EXPECT_FALSE(home.Exists(gone)) << gone;
        EXPECT_TRUE(log.Contains("Removed the unfinished download '" + home.Path(gone) + "'")) << log.Text();
    }
    for (const char* kept : {"pkg/foo_1.hpk", "pkg/tmp", "pkg/sub/keep.hpk", "config/autogen.cfg.tmp"}) {
        EXPECT_TRUE(home.Exists(kept)) << kept;
    }
}

// A link in "pkg/" may lead anywhere on the host; only the link itself is ever removed.
TEST_F(UnfinishedDownloads, ALinkIsRemovedButNeverFollowed)
{
    home.Write("elsewhere/file.tmp", "mine");
    home.Write("elsewhere/dir/inner.tmp", "mine");
    home.Write("pkg/foo_1.hpk", "package");
    ASSERT_EQ(symlink(home.Path("elsewhere/file.tmp").c_str(), home.Path("pkg/link.hpk.tmp").c_str()), 0);
    ASSERT_EQ(symlink(home.Path("elsewhere/dir").c_str(), home.Path("pkg/dir").c_str()), 0);

    FS::RemoveUnfinishedDownloads();
    EXPECT_EQ(home.Read("elsewhere/file.tmp"), "mine");
    EXPECT_EQ(home.Read("elsewhere/dir/inner.tmp"), "mine");
    EXPECT_TRUE(home.Exists("pkg/dir/inner.tmp"));
    EXPECT_FALSE(home.Exists("pkg/link.hpk.tmp"));
    EXPECT_TRUE(log.Contains("Removed the unfinished download '" + home.Path("pkg/link.hpk.tmp") + "'")) << log.Text();
    EXPECT_FALSE(log.Contains("inner.tmp")) << log.Text();
}

TEST_F(UnfinishedDownloads, AHomePathWithoutPackagesIsLeftAlone)
{
    FS::RemoveUnfinishedDownloads();
    EXPECT_FALSE(log.Contains("unfinished download"));
}

} // namespace
