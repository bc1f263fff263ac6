// Symbolic links stored in zip packages.

#include "filesystem/zip/links.h"

#include "core/cvar/cvar.h"
#include "filesystem/log.h"
#include "filesystem/path.h"

#include <optional>

namespace FS {
namespace {

// Each link costs a walk through the archive's directory, so a cycle of links in a package costs an open this many
// walks. Our packages link a file to another once; a chain of a few links is the most that real packages hold, and
// this is far past it while a cycle still ends at once.
constexpr int MAX_SYMLINK_DEPTH = 16;

// Unlike a setting of any range that anyone may change, the depth is the player's, within a bound: a package that
// raised it would let its own cycle of links run an open up to 2^31 walks.
Cvar::Range<Cvar::Cvar<int>> fs_maxSymlinkDepth("fs_maxSymlinkDepth",
                                                "max depth of symlinks in zip paks (0 means disabled)",
                                                Cvar::PLAYER_ONLY, 1, 0, MAX_SYMLINK_DEPTH);

constexpr size_t MAX_TARGET_LENGTH = 65536;

std::string ResolveTarget(std::string_view linkPath, std::string_view target)
{
    constexpr std::string_view PARENT = "../";
    target = target.substr(0, std::min(target.find('\0'), MAX_TARGET_LENGTH));

    std::string_view directory = Path::DirName(linkPath);
    for (; target.starts_with(PARENT); target.remove_prefix(PARENT.size())) {
        if (directory.empty()) {
            throw std::system_error(filesystem_error::no_such_directory);
        }
        directory = Path::DirName(directory);
    }

    std::string resolved = Path::Build(directory, target);
    if (!Path::IsValid(resolved)) {
        fsLogs.Warn("Symlink resolved to invalid filename '%s' → '%s'", linkPath, resolved);
        throw std::system_error(filesystem_error::invalid_filename);
    }
    return resolved;
}

std::optional<int64_t> FindEntry(ZipArchive& archive, std::string_view name)
{
    std::optional<int64_t> offset;
    archive.ForEachEntry([&](const ZipEntry& entry) {
        if (entry.name == name) {
            offset = entry.offset;
        }
        return !offset;
    });
    return offset;
}

} // namespace

int64_t FollowLinks(ZipArchive& archive, std::string_view path, int64_t offset)
{
    const int maxDepth = fs_maxSymlinkDepth.Get();
    std::string current(path);
    for (int depth = 0; archive.IsSymlink(offset); depth++) {
        if (depth >= maxDepth) {
            fsLogs.Warn("Failed to open symlinked zip archive file '%s': maximum depth of %d exceeded", current,
                        maxDepth);
            throw std::system_error(filesystem_error::no_such_file);
        }

        std::string target = ResolveTarget(current, archive.Read(offset));
        const std::optional<int64_t> targetOffset = FindEntry(archive, target);
        if (!targetOffset) {
            fsLogs.Warn("Symlink points to nonexistent file '%s' → '%s'", current, target);
            throw std::system_error(filesystem_error::no_such_file);
        }
        fsLogs.Debug("Symlink resolved: '%s' → '%s'", current, target);
        current = std::move(target);
        offset = *targetOffset;
    }
    return offset;
}

} // namespace FS
