// A download is written under a temporary name and renamed when complete; a killed engine leaves the temporary file
// behind, where nothing would ever remove it, and a hostile server can make it as large as the disk.

#include "filesystem/unfinished_downloads.h"

#include "filesystem/file.h"
#include "filesystem/home_path.h"
#include "filesystem/log.h"
#include "filesystem/path.h"
#include "filesystem/roots.h"

#include <string>
#include <vector>

namespace FS {
namespace {

constexpr std::string_view DOWNLOAD_DIRECTORY = "pkg";

// Listed whole before any is deleted, as a directory stream need not survive changes to the directory.
std::vector<std::string> UnfinishedDownloads()
{
    std::vector<std::string> names;
    std::error_code err; // a home path without "pkg/" has none
    for (const std::string& name : HomePath::ListFiles(DOWNLOAD_DIRECTORY, err)) {
        if (name.ends_with(TEMP_SUFFIX) && !name.ends_with('/')) {
            names.push_back(Path::Build(DOWNLOAD_DIRECTORY, name));
        }
    }
    return names;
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
