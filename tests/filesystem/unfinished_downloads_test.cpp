// The downloads that an earlier run left unfinished are removed at start.

#include "filesystem/file_system_test.h"
#include "filesystem/unfinished_downloads.h"

namespace {

using UnfinishedDownloads = FileSystemTest;

TEST_F(UnfinishedDownloads, OnlyTheTemporaryFilesOfThePackageDirectoryGo)
{
    for (const char* path : {"pkg/foo_1.hpk.tmp", "pkg/map-bar_2.hpk.tmp", "pkg/foo_1.hpk", "pkg/tmp", "pkg/sub/x.tmp",
                             "config/autogen.cfg.tmp"}) {
        home.Write(path, "left");
    }

    FS::RemoveUnfinishedDownloads();
    for (const char* gone : {"pkg/foo_1.hpk.tmp", "pkg/map-bar_2.hpk.tmp"}) {
        EXPECT_FALSE(home.Exists(gone)) << gone;
        EXPECT_TRUE(log.Contains("Removed the unfinished download '" + home.Path(gone) + "'")) << log.Text();
    }
    for (const char* kept : {"pkg/foo_1.hpk", "pkg/tmp", "pkg/sub/x.tmp", "config/autogen.cfg.tmp"}) {
        EXPECT_TRUE(home.Exists(kept)) << kept;
    }
}

TEST_F(UnfinishedDownloads, AHomePathWithoutPackagesIsLeftAlone)
{
    FS::RemoveUnfinishedDownloads();
    EXPECT_FALSE(log.Contains("unfinished download"));
}

} // namespace
