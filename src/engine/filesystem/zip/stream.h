// The unzip library's view of a package file: positional reads of a descriptor that it does not own.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct zlib_filefunc64_def_s;

namespace FS {

class ZipStream {
public:
    // Throws std::system_error when the descriptor cannot be queried.
    explicit ZipStream(int fd);

    // The callbacks through which the library reaches this stream.
    zlib_filefunc64_def_s Callbacks();

    // The errno of a read that failed; 0 when all reads worked, even if one ran into the end of the file.
    int HostError() const { return hostError; }

    // Shorter than size at the end of the file. It moves the position, which the library sets before each access.
    std::string ReadAt(uint64_t offset, size_t size);

    // From now on, reads give these bytes in place of the file's at that offset.
    void SetOverlay(uint64_t offset, std::string bytes);

private:
    size_t Read(void* buffer, size_t size);
    size_t ReadFromHost(void* buffer, size_t size);
    size_t ReadThroughWindow(void* buffer, size_t size);
    bool Seek(uint64_t offset, int origin);

    // The library reads its directory byte by byte; the window turns that into few system calls.
    static constexpr size_t WINDOW_SIZE = 1024;

    int fd;
    int hostError = 0;
    uint64_t fileSize;
    uint64_t position = 0; // comes from the archive, so it can be anything
    uint64_t windowStart = 0;
    size_t windowLength = 0;
    std::array<char, WINDOW_SIZE> window;
    uint64_t overlayStart = 0;
    std::string overlay;
};

} // namespace FS
