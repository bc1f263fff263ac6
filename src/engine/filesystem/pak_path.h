// The loaded packages and the one read-only namespace that their files form. The first package loaded with a path
// serves it. Paths are compared exactly. Main thread only.

#pragma once

#include "filesystem/available_paks.h"
#include "filesystem/file.h"
#include "filesystem/listing.h"

#include <ctime>
#include <unordered_map>

namespace FS {

struct LoadedPakInfo : PakInfo {
    std::optional<uint32_t> realChecksum; // computed while loading; a directory has none
    std::time_t timestamp = 0;            // of a zip, in seconds since the epoch
    int fd = -1;                          // of a zip; the list of loaded packages closes it, a copy must not
    std::string pathPrefix;               // what the load was restricted to; empty for the whole package
};

namespace PakPath {

struct FileLocation {
    uint32_t pakIndex; // into loadedPaks
    int64_t offset;    // of the entry in a zip's central directory; 0 in a directory package
};

// Lets the map be searched with a string_view.
struct PathHash : std::hash<std::string_view> {
    using is_transparent = void;
};
using FileMap = std::unordered_map<std::string, FileLocation, PathHash, std::equal_to<>>;

// Only InternalLoadPak and ClearPaks change these, which invalidates pointers into them and running listings.
extern std::vector<LoadedPakInfo> loadedPaks; // in load order
extern FileMap fileMap;

// Adds the package's files that begin with pathPrefix and then, unless a checksum is expected, the packages that its
// "DEPS" file names. A failure leaves the namespace as it was.
void InternalLoadPak(const PakInfo& pak, std::optional<uint32_t> expectedChecksum, std::string_view pathPrefix,
                     std::error_code& err = throw_err);

// Without loading it, checks that a zip has the checksum that `pak` names and that all its files are intact.
void VerifyZipPak(const PakInfo& pak, std::error_code& err = throw_err);

// Unloads everything and scans the search paths again.
void ClearPaks();

bool FileExists(std::string_view path);

// The package that serves the path, or null.
const LoadedPakInfo* LocateFile(std::string_view path);

// The whole content, empty on failure. Symbolic links inside a zip are followed.
std::string ReadFile(std::string_view path, std::error_code& err = throw_err);

// The size of the content without reading it: for a zip, what the archive records, which a read never passes.
int64_t FileSize(std::string_view path, std::error_code& err = throw_err);

// Writes the content to dest piece by piece. After a failure, what dest has received must not be used.
void CopyFile(std::string_view path, const File& dest, std::error_code& err = throw_err);

// Files only, in no particular order.
class DirectoryRange : public Listing<DirectoryRange> {
public:
    DirectoryRange(std::string_view dir, bool recursive);

    bool Finished() const { return position == fileMap.cend(); }
    bool Advance();

private:
    bool InternalAdvance();

    std::string prefix;
    FileMap::const_iterator position;
    bool recursive;
};

// Finding nothing is filesystem_error::no_such_directory.
DirectoryRange ListFiles(std::string_view dir, std::error_code& err = throw_err);
DirectoryRange ListFilesRecursive(std::string_view dir, std::error_code& err = throw_err);

} // namespace PakPath
} // namespace FS
