// Operations on paths of the host.

#include "filesystem/raw_path.h"

#include "filesystem/path.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FS::RawPath {
namespace {

// Carries out file operations on the host and reports failures through the caller's error code.
// Opening for writing is tried first, and missing directories are created only when the host
// answers ENOENT, after which the open is tried once more. A move falls back to a copy made beside
// the target. The recursive listing is a stack of single-directory listings whose current entry is
// one path relative to the root.
constexpr mode_t NEW_DIRECTORY_PERMISSIONS = 0700;
constexpr mode_t NEW_FILE_PERMISSIONS = 0666;

// O_EXCL alone refuses a link at the path as well; O_NOFOLLOW says so where a reader looks for it.
constexpr int EXCLUSIVE_FLAGS = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

bool IsDirectory(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Null with errno set on failure.
std::FILE* OpenExclusive(const std::string& path)
{
    const int fd = open(path.c_str(), EXCLUSIVE_FLAGS, NEW_FILE_PERMISSIONS);
    std::FILE* stream = fd == -1 ? nullptr : fdopen(fd, "wb");
    // Without a stream nothing else owns the descriptor, so it is closed here. The close may
    // overwrite errno, which callers read to tell a missing directory from other failures.
    if (fd != -1 && !stream) {
        const int reason = errno;
        close(fd);
        errno = reason;
    }
    return stream;
}

bool Rename(const std::string& dest, const std::string& src)
{
    return std::rename(src.c_str(), dest.c_str()) == 0;
}

// The copy gets its final name only once it is complete, and is made anew like every temporary file. Its own name must
// differ from dest + TEMP_SUFFIX, which is what src often is.
void ReplaceByCopy(const std::string& dest, const std::string& src)
{
    const File original = OpenRead(src);
    // Beside dest, the copy can be renamed into place even when src lies on another file system.
    // The process id keeps two processes that replace the same file from sharing a copy.
    const std::string copyPath = dest + "~" + std::to_string(getpid()) + std::string(TEMP_SUFFIX);
    File copy = CreateExclusive(copyPath);
    try {
        original.CopyTo(copy);
        // Closing first writes out what is still buffered, so a full disk shows up while dest is
        // still untouched.
        copy.Close();
        ReportHostCall(throw_err, Rename(dest, copyPath));
    } catch (const std::system_error&) {
        unlink(copyPath.c_str());
        throw;
    }
}

// Cuts "a/b/c" and "a/b/c/" back to "a/b/".
void RemoveLastComponent(std::string& path)
{
    // Needs a path that is not empty. Dropping the last character removes the "/" of "a/b/c/",
    // which rfind would otherwise find; in "a/b/c" it takes a letter that goes anyway. A lone "c"
    // becomes empty.
    path.pop_back();
    const size_t slash = path.rfind('/');
    path.resize(slash == path.npos ? 0 : slash + 1);
}

} // namespace

File OpenRead(std::string_view path, std::error_code& err)
{
    return OpenMode(path, openMode_t::MODE_READ, err);
}

File OpenMode(std::string_view path, openMode_t mode, std::error_code& err)
{
    const std::string hostPath(path);
    File file(my_fopen(hostPath, mode));
    if (!file && mode != openMode_t::MODE_READ && errno == ENOENT) {
        CreatePathTo(path, err);
        if (err) {
            return {};
        }
        file = File(my_fopen(hostPath, mode));
    }
    ReportHostCall(err, static_cast<bool>(file));
    return file;
}

File CreateExclusive(std::string_view path, std::error_code& err)
{
    const std::string hostPath(path);
    // ENOENT is no failure: either there is nothing to remove, or a directory is missing and gets
    // created below.
    if (unlink(hostPath.c_str()) == -1 && errno != ENOENT) {
        SetErrorCodeSystem(err);
        return {};
    }
    File file(OpenExclusive(hostPath));
    if (!file && errno == ENOENT) {
        CreatePathTo(path, err);
        if (err) {
            return {};
        }
        file = File(OpenExclusive(hostPath));
    }
    ReportHostCall(err, static_cast<bool>(file));
    return file;
}

bool FileExists(std::string_view path)
{
    struct stat status;
    return stat(std::string(path).c_str(), &status) == 0;
}

std::time_t FileTimestamp(std::string_view path, std::error_code& err)
{
    const std::string hostPath(path);
    struct stat status;
    // The status-change time also moves when a file is given an old modification time, so a
    // replaced file with an old date still counts as new.
    return ReportHostCall(err, stat(hostPath.c_str(), &status) == 0) ? std::max(status.st_mtime, status.st_ctime) : 0;
}

void CreatePathTo(std::string_view path, std::error_code& err)
{
    // Skipping leading slashes keeps the first directory from being empty: "/a/b/c" creates "/a"
    // and then "/a/b". Text after the last "/" is not created.
    size_t slash = path.find('/', path.find_first_not_of('/'));
    for (; slash != path.npos; slash = path.find('/', slash + 1)) {
        const std::string directory(path.substr(0, slash));
        // Another process may create the directory between the check and mkdir; EEXIST then means
        // that the work is done.
        if (!IsDirectory(directory) && mkdir(directory.c_str(), NEW_DIRECTORY_PERMISSIONS) == -1 && errno != EEXIST) {
            SetErrorCodeSystem(err);
            return;
        }
    }
    ClearErrorCode(err);
}

void MoveFile(std::string_view dest, std::string_view src, std::error_code& err)
{
    Reporting(err, [to = std::string(dest), from = std::string(src)] {
        if (!Rename(to, from)) {
            // Reached after any failed rename. The source is deleted only once dest holds the
            // complete copy, so a failed copy loses neither file.
            ReplaceByCopy(to, from);
            DeleteFile(from);
        }
    });
}

void DeleteFile(std::string_view path, std::error_code& err)
{
    const std::string hostPath(path);
    ReportHostCall(err, unlink(hostPath.c_str()) == 0);
}

DirectoryRange::DirectoryRange(std::string_view dir, std::error_code& err) : path(dir)
{
    DIR* opened = opendir(path.c_str());
    if (ReportHostCall(err, opened != nullptr)) {
        // Copies of a range share this stream, so advancing one also moves the position from which
        // the others read on. closedir runs when the last of them lets go.
        stream = std::shared_ptr<DIR>(opened, closedir);
        Advance(err);
    }
}

bool DirectoryRange::Advance(std::error_code& err)
{
    ClearErrorCode(err);
    while (stream) {
        // readdir returns null both at the end and on an error, and only errno tells them apart.
        // It is cleared in each round because the stat below may have set it.
        errno = 0;
        const dirent* entry = readdir(static_cast<DIR*>(stream.get()));
        if (!entry) {
            const int reason = errno;
            stream.reset();
            if (reason != 0) {
                SetErrorCode(err, {reason, std::generic_category()});
            }
            break;
        }

        struct stat status;
        // The name check also drops "." and "..", without which a recursive listing would never
        // end. stat follows links, so a link to a file is listed as a file and a dangling one is
        // skipped.
        if (Path::IsValid(entry->d_name) && stat(Path::Build(path, entry->d_name).c_str(), &status) == 0) {
            current = entry->d_name;
            if (!S_ISREG(status.st_mode)) {
                current += '/';
            }
            return true;
        }
    }
    return false;
}

RecursiveDirectoryRange::RecursiveDirectoryRange(std::string_view dir, std::error_code& err) : root(dir)
{
    // With current still empty, this opens the root itself.
    EnterCurrent(err);
}

bool RecursiveDirectoryRange::Advance(std::error_code& err)
{
    ClearErrorCode(err);
    if (Finished()) {
        return false;
    }
    // A directory is entered before its siblings are visited. An empty one yields no level and the
    // walk moves on, but an error ends the whole listing.
    const bool advanced = (current.ends_with('/') && EnterCurrent(err)) || (!err && NextSibling(err));
    if (!advanced) {
        levels.clear();
    }
    return advanced;
}

bool RecursiveDirectoryRange::EnterCurrent(std::error_code& err)
{
    DirectoryRange level(Path::Build(root, current), err);
    if (level.Finished()) {
        return false;
    }
    current += level.Current();
    levels.push_back(std::move(level));
    return true;
}

bool RecursiveDirectoryRange::NextSibling(std::error_code& err)
{
    // Keeps one component in current for each level. After the last entry "a/b/c", the text
    // shrinks to "a/b/"; if that level has no more, it is popped, the text shrinks to "a/", and
    // the level listing "a/" advances.
    for (; !levels.empty() && !err; levels.pop_back()) {
        RemoveLastComponent(current);
        if (levels.back().Advance(err)) {
            current += levels.back().Current();
            return true;
        }
    }
    return false;
}

DirectoryRange ListFiles(std::string_view dir, std::error_code& err)
{
    return {dir, err};
}

RecursiveDirectoryRange ListFilesRecursive(std::string_view dir, std::error_code& err)
{
    return {dir, err};
}

} // namespace FS::RawPath
