// Looking up, reading and listing the files of the loaded packages.

#include "filesystem/pak_path.h"

#include "core/scope_guard.h"
#include "filesystem/path.h"
#include "filesystem/raw_path.h"
#include "filesystem/zip/links.h"
#include "filesystem/zip/recent_archive.h"

namespace FS::PakPath {
namespace {

FileLocation Locate(std::string_view path)
{
    const auto file = fileMap.find(path);
    if (file == fileMap.end()) {
        throw std::system_error(filesystem_error::no_such_file);
    }
    return file->second;
}

DirectoryRange List(std::string_view dir, bool recursive, std::error_code& err)
{
    DirectoryRange range(dir, recursive);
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

const LoadedPakInfo* LocateFile(std::string_view path)
{
    const auto file = fileMap.find(path);
    return file == fileMap.end() ? nullptr : &loadedPaks[file->second.pakIndex];
}

std::string ReadFile(std::string_view path, std::error_code& err)
{
    return Reporting(err, [path] {
        const FileLocation location = Locate(path);
        const LoadedPakInfo& pak = loadedPaks[location.pakIndex];
        if (pak.type == pakType_t::PAK_DIR) {
            return RawPath::OpenRead(Path::Build(pak.path, path)).ReadAll();
        }
        ZipArchive& archive = OpenRecentArchive(pak.fd);
        Util::ScopeGuard onFailure(ForgetRecentArchive);
        std::string content = archive.Read(FollowLinks(archive, path, location.offset));
        onFailure.Dismiss();
        return content;
    });
}

int64_t FileSize(std::string_view path, std::error_code& err)
{
    return Reporting(err, [path]() -> int64_t {
        const FileLocation location = Locate(path);
        const LoadedPakInfo& pak = loadedPaks[location.pakIndex];
        if (pak.type == pakType_t::PAK_DIR) {
            return RawPath::OpenRead(Path::Build(pak.path, path)).Length();
        }
        ZipArchive& archive = OpenRecentArchive(pak.fd);
        Util::ScopeGuard onFailure(ForgetRecentArchive);
        const int64_t size = archive.Size(FollowLinks(archive, path, location.offset));
        onFailure.Dismiss();
        return size;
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
        ZipArchive archive(pak.fd);
        archive.CopyTo(FollowLinks(archive, path, location.offset), dest);
    });
}

DirectoryRange::DirectoryRange(std::string_view dir, bool recursive)
    : prefix(dir), position(fileMap.cbegin()), recursive(recursive)
{
    if (!prefix.empty() && !prefix.ends_with('/')) {
        prefix += '/';
    }
    InternalAdvance();
}

bool DirectoryRange::Advance()
{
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
