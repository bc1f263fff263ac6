// The roots of all file access and their set-up.

#include "filesystem/roots.h"

#include "core/error.h"
#include "filesystem/available_paks.h"
#include "filesystem/log.h"
#include "filesystem/path.h"
#include "filesystem/raw_path.h"
#include "platform/platform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Settles at start-up where the engine reads and writes, then has the packages looked up. Each
// root is resolved to its canonical form before it is stored, so plain text comparison is enough
// to spot a directory given twice. Resolving needs an existing path, which is why the home path is
// created first.
Log::Logger fsLogs("fs", "[FS]", Log::Level::Notice);

namespace FS {

std::string homePath;
std::string libPath;
std::vector<std::string> pakPaths;
std::string downloadedPakPath;

namespace {

constexpr std::string_view PAK_DIRECTORY = "pkg";

// Relies on Sys::Error not returning: the value is taken without a further check.
std::string ResolveRoot(const std::string& path, std::string_view errorFormat)
{
    std::string reason;
    std::optional<std::string> resolved = GetRealPath(path, reason);
    if (!resolved) {
        Sys::Error(errorFormat, reason);
    }
    return std::move(*resolved);
}

// False when the path is missing or already searched.
bool AddPakPath(const std::string& candidate, bool warnIfMissing)
{
    std::string reason;
    const std::optional<std::string> resolved = GetRealPath(candidate, reason);
    if (!resolved) {
        if (warnIfMissing) {
            fsLogs.Warn("Ignoring path %s: %s", candidate, reason);
        }
        return false;
    }
    // The resolved texts are compared, so a link to a directory that is already listed adds
    // nothing, and the earlier position in the search order stays.
    if (std::find(pakPaths.begin(), pakPaths.end(), *resolved) != pakPaths.end()) {
        return false;
    }
    pakPaths.push_back(*resolved);
    return true;
}

void LogRoots()
{
    fsLogs.Notice("Lib path: %s", libPath);
    fsLogs.Notice("Home path: %s", homePath);
    for (const std::string& path : pakPaths) {
        fsLogs.Notice("Pak search path: %s", path);
    }
    if (pakPaths.empty()) {
        fsLogs.Warn("No pak search paths found");
    }
}

} // namespace

std::string DefaultBasePath()
{
    // DirName returns a view into its argument, so the copy is made within the same expression,
    // while a temporary path would still exist.
    return std::string(Path::DirName(Platform::ExecutablePath()));
}

std::string DefaultHomePath()
{
    const char* home = std::getenv("HOME");
    return home ? std::string(home) + "/Library/Application Support/Vostrel" : std::string();
}

std::optional<std::string> GetRealPath(const std::string& path, std::string& errorText)
{
    char resolved[PATH_MAX];
    // realpath follows links, removes "." and "..", and fails when the path does not exist.
    // errorText is written only on failure.
    if (!realpath(path.c_str(), resolved)) {
        errorText = std::strerror(errno);
        return std::nullopt;
    }
    return resolved;
}

void Initialize(const std::string& home, const std::string& lib, const std::vector<std::string>& extraPakPaths)
{
    const std::string homePakPath = Path::Build(home, PAK_DIRECTORY);
    std::error_code err;
    // The added "/" makes "pkg" itself part of what is created, since creation stops at the last
    // "/".
    RawPath::CreatePathTo(homePakPath + "/", err);
    if (err) {
        Sys::Error("Could not create homepath: %s", err.message());
    }

    homePath = ResolveRoot(home, "Invalid homepath: %s");
    libPath = ResolveRoot(lib, "Invalid libpath: %s");

    pakPaths.clear();
    downloadedPakPath.clear();
    AddPakPath(Path::Build(DefaultBasePath(), PAK_DIRECTORY), false);
    for (const std::string& path : extraPakPaths) {
        AddPakPath(path, true);
    }
    // The home path's "pkg" that is also the program's own or a "-pakpath" holds no downloaded package.
    if (AddPakPath(homePakPath, true)) {
        // Taken from the list rather than from homePakPath, so that it equals the canonical entry
        // just appended.
        downloadedPakPath = pakPaths.back();
    }

    LogRoots();
    // Comes last because the search paths must be complete by then.
    RefreshPaks();
}

} // namespace FS
