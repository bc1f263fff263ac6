// Which packages count as downloaded: those in the home path's "pkg", but not in a "-pakpath" inside it.
#include "filesystem/downloaded_paks.h"
#include "filesystem/roots.h"

#include <gtest/gtest.h>

namespace {

class DownloadedPaks : public testing::Test {
protected:
    DownloadedPaks() : searched(FS::pakPaths), downloads(FS::downloadedPakPath) {}
    ~DownloadedPaks() override
    {
        FS::pakPaths = searched;
        FS::downloadedPakPath = downloads;
    }

    std::vector<std::string> searched;
    std::string downloads;
};

TEST_F(DownloadedPaks, AreThoseOfTheHomePathsPkgAlone)
{
    FS::pakPaths = {"/lib/pkg", "/home/p/pkg/mine", "/home/p/pkg"};
    FS::downloadedPakPath = "/home/p/pkg";
    const std::pair<std::string_view, bool> cases[] = {
        {"/home/p/pkg/vostrel_99.hpk", true},
        {"/home/p/pkg/maps/map-x_1.hpk", true}, // found in a sub-directory
        {"/home/p/pkg/x_1.hpkdir/", true},
        {"/home/p/pkg/mine/x_1.hpk", false},   // the player's "-pakpath"
        {"/home/p/pkg/mine2/x_1.hpk", true},   // not inside it
        {"/lib/pkg/vostrel_0.1.0.hpk", false}, // the program's own
        {"/home/p/pkgs/x_1.hpk", false},
        {"/home/p/pkg", false},
        {"", false},
    };
    for (const auto& [path, downloaded] : cases) {
        EXPECT_EQ(FS::IsDownloadedPak(path), downloaded) << path;
        EXPECT_EQ(FS::DownloadedPakSource(path) != Cmd::NO_DOWNLOADED_PACKAGE, downloaded) << path;
    }
    EXPECT_EQ(Cmd::DownloadedPackageFile(FS::DownloadedPakSource("/home/p/pkg/vostrel_99.hpk")),
              "/home/p/pkg/vostrel_99.hpk");
}

// The home path's "pkg" that is also the program's, or a "-pakpath", is no search path of its own.
TEST_F(DownloadedPaks, AreNoneWhenTheHomePathsPkgIsAnotherSearchPath)
{
    FS::pakPaths = {"/home/p/pkg"};
    FS::downloadedPakPath.clear();
    EXPECT_FALSE(FS::IsDownloadedPak("/home/p/pkg/vostrel_99.hpk"));
}

} // namespace
