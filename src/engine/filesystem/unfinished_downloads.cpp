// A download is written under a temporary name and renamed when complete; a killed engine leaves the temporary file
// behind, where nothing would ever remove it, and a hostile server can make it as large as the disk. A package's name
// may hold '/', so the file can lie in any sub-directory of "pkg/".

#include "filesystem/unfinished_downloads.h"

#include "filesystem/file.h"
#include "filesystem/home_path.h"
#include "filesystem/log.h"
#include "filesystem/path.h"
#include "filesystem/roots.h"

#include <string>
#include <sys/stat.h>
#include <vector>

namespace FS {
namespace {

constexpr std::string_view DOWNLOAD_DIRECTORY = "pkg";

enum class Kind { DIRECTORY, REMOVABLE, OTHER };

// The entry itself, not what a link names: the listing follows links, and a link in "pkg/" may lead anywhere on the
// host, so a linked directory is never entered and a link is removed only as a link.
Kind KindOf(std::string_view path)
{
    struct stat status;
    if (lstat(Path::Build(homePath, path).c_str(), &status) != 0) {
        return Kind::OTHER;
    }
    if (S_ISDIR(status.st_mode)) {
        return Kind::DIRECTORY;
    }
    return S_ISREG(status.st_mode) || S_ISLNK(status.st_mode) ? Kind::REMOVABLE : Kind::OTHER;
}

// Each directory is listed whole before any is deleted, as a directory stream need not survive changes to the
// directory. Directories cannot form a cycle without links, so the walk ends.
void FindUnfinishedDownloads(const std::string& dir, std::vector<std::string>& found)
{
    std::vector<std::string> entries;
    std::error_code err; // a home path without "pkg/" has none, and an unreadable sub-directory is passed over
    for (const std::string& name : HomePath::ListFiles(dir, err)) {
        entries.push_back(name);
    }
    for (std::string& name : entries) {
        if (name.ends_with('/')) {
            name.pop_back();
        }
        std::string path = Path::Build(dir, name);
        switch (KindOf(path)) {
        case Kind::DIRECTORY:
            FindUnfinishedDownloads(path, found);
            break;
        case Kind::REMOVABLE:
            if (name.ends_with(TEMP_SUFFIX)) {
                found.push_back(std::move(path));
            }
            break;
        case Kind::OTHER:
            break;
        }
    }
}

std::vector<std::string> UnfinishedDownloads()
{
    std::vector<std::string> paths;
    FindUnfinishedDownloads(std::string(DOWNLOAD_DIRECTORY), paths);
    return paths;
}

} // namespace

void RemoveUnfinishedDownloads()
{
    for (const std::string& path : UnfinishedDownloads()) {
        const std::string hostPath = Path::Build(homePath, path);
        std::error_code err;
        HomePath::DeleteFile(path, err);
        if (err) {
            fsLogs.Warn("Could not remove the unfinished download '%s': %s", hostPath, err.message());
        } else {
            fsLogs.Notice("Removed the unfinished download '%s'", hostPath);
        }
    }
}

} // namespace FS
