// Reading a zip archive through an open descriptor. The archive is not trusted: whatever is wrong with it, an
// operation throws std::system_error and never hands out bytes that fail their size or CRC check as a success.

#pragma once

#include "filesystem/file.h"

#include <functional>
#include <memory>
#include <string_view>

namespace FS {

// The category "unzip", whose values are the unzip library's result codes.
const std::error_category& minizip_category();

class ZipStream;

struct ZipEntry {
    std::string_view name;
    int64_t offset; // in the central directory; this is how an entry is addressed
    uint32_t crc;
    bool isSymlink;
};

// It neither moves nor closes the descriptor, so several archives can share one.
class ZipArchive {
public:
    explicit ZipArchive(int fd);
    ~ZipArchive();

    // Visits the entries in directory order while visit returns true. An entry's name lasts for the call only.
    void ForEachEntry(const std::function<bool(const ZipEntry&)>& visit);

    bool IsSymlink(int64_t offset);

    // An entry's own data, which for a symbolic link is the text of its target.
    std::string Read(int64_t offset);
    // The size of that data as the archive records it, without reading it. No read yields more.
    int64_t Size(int64_t offset);
    void CopyTo(int64_t offset, const File& dest);

private:
    void Check(int result) const;
    size_t OpenFile(int64_t offset);
    void ReadExactly(char* buffer, size_t length);

    std::unique_ptr<ZipStream> stream;
    void* handle;
};

} // namespace FS
