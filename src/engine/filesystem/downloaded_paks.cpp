// Tells downloaded packages from the program's own and the player's.
#include "filesystem/downloaded_paks.h"

#include "filesystem/roots.h"

#include <algorithm>

namespace FS {
namespace {

bool IsWithin(std::string_view path, std::string_view directory)
{
    return path.size() > directory.size() && path.starts_with(directory) && path[directory.size()] == '/';
}

} // namespace

bool IsDownloadedPak(std::string_view pakPath)
{
    if (downloadedPakPath.empty() || !IsWithin(pakPath, downloadedPakPath)) {
        return false;
    }
    // A "-pakpath" inside it is the player's, and so is what it holds.
    return std::none_of(pakPaths.begin(), pakPaths.end(), [&](const std::string& searched) {
        return searched.size() > downloadedPakPath.size() && IsWithin(pakPath, searched);
    });
}

Cmd::PackageSource DownloadedPakSource(std::string_view pakPath)
{
    return IsDownloadedPak(pakPath) ? Cmd::SourceOfDownloadedPackage(pakPath) : Cmd::NO_DOWNLOADED_PACKAGE;
}

} // namespace FS
