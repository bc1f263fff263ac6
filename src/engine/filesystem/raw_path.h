// Operations on paths of the host, unchecked. A path that comes from outside the engine goes through HomePath.

#pragma once

#include "filesystem/file.h"
#include "filesystem/listing.h"

#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

namespace FS::RawPath {

File OpenRead(std::string_view path, std::error_code& err = throw_err);
File OpenMode(std::string_view path, openMode_t mode, std::error_code& err = throw_err);

// Creates the file for writing as a new one, with its missing directories. Whatever was at the path (the leftover of a
// write that did not finish, or a link put in its place) is removed first, and the file is created exclusively and
// without following a link, so that what it writes never reaches a file that a link names. For the temporary files of
// writes that replace a file once they are complete.
File CreateExclusive(std::string_view path, std::error_code& err = throw_err);

// A directory counts as existing.
bool FileExists(std::string_view path);

// The later of the modification and status-change times, in seconds since the epoch.
std::time_t FileTimestamp(std::string_view path, std::error_code& err = throw_err);

// Creates every missing directory up to the last "/" of the path.
void CreatePathTo(std::string_view path, std::error_code& err = throw_err);

// Renames, or else copies and deletes. A failure leaves an existing dest as it was.
void MoveFile(std::string_view dest, std::string_view src, std::error_code& err = throw_err);

void DeleteFile(std::string_view path, std::error_code& err = throw_err);

// The entries of one directory in the host's order. Names that are not valid paths are skipped, and whatever is not
// a regular file ends in "/".
class DirectoryRange : public Listing<DirectoryRange> {
public:
    DirectoryRange() = default;
    DirectoryRange(std::string_view dir, std::error_code& err);

    bool Finished() const { return !stream; }
    // False when no entry is left.
    bool Advance(std::error_code& err = throw_err);

private:
    std::shared_ptr<void> stream;
    std::string path;
};

// The entries of a directory tree, each directory before its contents.
class RecursiveDirectoryRange : public Listing<RecursiveDirectoryRange> {
public:
    RecursiveDirectoryRange() = default;
    RecursiveDirectoryRange(std::string_view dir, std::error_code& err);

    bool Finished() const { return levels.empty(); }
    bool Advance(std::error_code& err = throw_err);

private:
    bool EnterCurrent(std::error_code& err);
    bool NextSibling(std::error_code& err);

    std::string root;
    std::vector<DirectoryRange> levels; // innermost last
};

DirectoryRange ListFiles(std::string_view dir, std::error_code& err = throw_err);
RecursiveDirectoryRange ListFilesRecursive(std::string_view dir, std::error_code& err = throw_err);

} // namespace FS::RawPath
