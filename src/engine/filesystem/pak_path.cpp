// Looking up, reading and listing the files of the loaded packages.

#include "filesystem/pak_path.h"

#include "core/scope_guard.h"
#include "filesystem/path.h"
#include "filesystem/raw_path.h"
#include "filesystem/zip/links.h"
#include "filesystem/zip/recent_archive.h"

#include <type_traits>

namespace FS::PakPath {
namespace {

// Finds a path in fileMap, which names the package in loadedPaks and the offset within it, then
// reads from a file on disk for a directory package or through the zip's open descriptor. Reads
// and sizes go through OnPakFile and share the recent archive, while CopyFile opens its own.
// Failures below the public functions are thrown, and Reporting passes them to err. Listings walk
// fileMap itself, so packages must not be unloaded while a DirectoryRange is in use.
FileLocation Locate(std::string_view path)
{
    const auto file = fileMap.find(path);
    if (file == fileMap.end()) {
        throw std::system_error(filesystem_error::no_such_file);
    }
    return file->second;
}

// Does onDirectory with the opened file when a directory package serves the path, and otherwise onArchive with the
// recent archive and the entry that the path's links lead to. An archive that fails is forgotten.
template <typename OnDirectory, typename OnArchive>
auto OnPakFile(std::string_view path, OnDirectory onDirectory, OnArchive onArchive)
    -> std::invoke_result_t<OnArchive, ZipArchive&, int64_t>
{
    const FileLocation location = Locate(path);
    const LoadedPakInfo& pak = loadedPaks[location.pakIndex];
    if (pak.type == pakType_t::PAK_DIR) {
        return onDirectory(RawPath::OpenRead(Path::Build(pak.path, path)));
    }
    ZipArchive& archive = OpenRecentArchive(pak.fd);
    // Runs when following the links or onArchive throws, so the next read does not start from an
    // archive that failed. It is dismissed only once the result is complete.
    Util::ScopeGuard onFailure(ForgetRecentArchive);
    auto result = onArchive(archive, FollowLinks(archive, path, location.offset));
    onFailure.Dismiss();
    return result;
}

DirectoryRange List(std::string_view dir, bool recursive, std::error_code& err)
{
    DirectoryRange range(dir, recursive);
    // The constructor has already moved to the first match, so a finished range means that nothing
    // matched. Directories exist here only through their files: if "maps/a/b.txt" is the only
    // file, a plain listing of "maps" fails, while a recursive one gives "a/b.txt".
    if (range.Finished()) {
        SetErrorCodeFilesystem(err, filesystem_error::no_such_directory);
    } else {
        ClearErrorCode(err);
    }
    return range;
}

} // namespace

bool FileExists(std::string_view path)
{
    return fileMap.find(path) != fileMap.end();
}

// The pointer leads into the loadedPaks vector, so it must not be kept across loading or unloading
// a package. Null means that no loaded package has the path.
const LoadedPakInfo* LocateFile(std::string_view path)
{
    const auto file = fileMap.find(path);
    return file == fileMap.end() ? nullptr : &loadedPaks[file->second.pakIndex];
}

std::string ReadFile(std::string_view path, std::error_code& err)
{
    return Reporting(err, [path] {
        return OnPakFile(
            path, [](const File& file) { return file.ReadAll(); },
            [](ZipArchive& archive, int64_t offset) { return archive.Read(offset); });
    });
}

int64_t FileSize(std::string_view path, std::error_code& err)
{
    return Reporting(err, [path] {
        return OnPakFile(
            path, [](const File& file) { return file.Length(); },
            [](ZipArchive& archive, int64_t offset) { return archive.Size(offset); });
    });
}

void CopyFile(std::string_view path, const File& dest, std::error_code& err)
{
    Reporting(err, [&] {
        const FileLocation location = Locate(path);
        const LoadedPakInfo& pak = loadedPaks[location.pakIndex];
        if (pak.type == pakType_t::PAK_DIR) {
            RawPath::OpenRead(Path::Build(pak.path, path)).CopyTo(dest);
            return;
        }
        // A separate archive on the same descriptor leaves the recent one untouched, whether or
        // not the copy succeeds.
        ZipArchive archive(pak.fd);
        archive.CopyTo(FollowLinks(archive, path, location.offset), dest);
    });
}

DirectoryRange::DirectoryRange(std::string_view dir, bool recursive)
    : prefix(dir), position(fileMap.cbegin()), recursive(recursive)
{
    // The slash keeps "maps" from matching "mapsold/x". An empty prefix stays empty and matches
    // every path.
    if (!prefix.empty() && !prefix.ends_with('/')) {
        prefix += '/';
    }
    InternalAdvance();
}

bool DirectoryRange::Advance()
{
    // The position must step off the current file first, since InternalAdvance would accept it
    // again; at the end there is nothing to step over.
    if (!Finished()) {
        ++position;
    }
    return InternalAdvance();
}

// Moves to the first accepted file from the current position on.
bool DirectoryRange::InternalAdvance()
{
    for (; !Finished(); ++position) {
        const std::string& path = position->first;
        // With prefix "maps/", "maps/a.cfg" is accepted and stored as "a.cfg", while
        // "maps/a/b.cfg" has another slash after the prefix and needs a recursive listing. The
        // scan does not stop after the last match, so a full listing visits the whole map.
        if (path.starts_with(prefix) && (recursive || path.find('/', prefix.size()) == path.npos)) {
            current.assign(path, prefix.size());
            return true;
        }
    }
    return false;
}

DirectoryRange ListFiles(std::string_view dir, std::error_code& err)
{
    return List(dir, false, err);
}

DirectoryRange ListFilesRecursive(std::string_view dir, std::error_code& err)
{
    return List(dir, true, err);
}

} // namespace FS::PakPath
