// The unzip library's view of a package file.

#include "filesystem/zip/stream.h"

#include "filesystem/error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FS {
namespace {

ZipStream& Self(voidpf stream)
{
    return *static_cast<ZipStream*>(stream);
}

} // namespace

ZipStream::ZipStream(int fd) : fd(fd)
{
    struct stat status;
    ReportHostCall(throw_err, fstat(fd, &status) == 0);
    fileSize = status.st_size;
}

zlib_filefunc64_def ZipStream::Callbacks()
{
    zlib_filefunc64_def callbacks{};
    callbacks.opaque = this;
    // Nothing is opened: the stream that the other callbacks receive is this object, which must
    // therefore keep its address while the library uses it.
    callbacks.zopen64_file = [](voidpf opaque, const void*, int) { return opaque; };
    callbacks.zread_file = [](voidpf, voidpf stream, void* buffer, uLong size) -> uLong {
        return Self(stream).Read(buffer, size);
    };
    callbacks.ztell64_file = [](voidpf, voidpf stream) -> ZPOS64_T { return Self(stream).position; };
    callbacks.zseek64_file = [](voidpf, voidpf stream, ZPOS64_T offset, int origin) -> long {
        return Self(stream).Seek(offset, origin) ? 0 : -1;
    };
    callbacks.zclose_file = [](voidpf, voidpf) { return 0; };
    // Asked after a short read. The library would take "no error" for a success, so the end counts as one.
    callbacks.zerror_file = [](voidpf, voidpf stream) -> int {
        // Both cases reach ZipArchive::Check as an I/O error, where HostError() tells a failed
        // read from an early end.
        return Self(stream).hostError != 0 || Self(stream).position >= Self(stream).fileSize;
    };
    return callbacks;
}

std::string ZipStream::ReadAt(uint64_t offset, size_t size)
{
    // Going through Read means that an overlay set earlier would show up in these bytes too.
    position = offset;
    std::string bytes(size, '\0');
    bytes.resize(Read(bytes.data(), size));
    return bytes;
}

void ZipStream::SetOverlay(uint64_t offset, std::string bytes)
{
    overlayStart = offset;
    overlay = std::move(bytes);
}

size_t ZipStream::Read(void* buffer, size_t size)
{
    // Seek accepts any position, so one beyond the end is caught here, before it reaches pread as
    // an offset.
    if (position >= fileSize) {
        return 0;
    }
    const size_t count = size > WINDOW_SIZE ? ReadFromHost(buffer, size) : ReadThroughWindow(buffer, size);

    // Patches only the caller's buffer; the window keeps the file's own bytes, so a new overlay
    // needs no refill. With 46 overlay bytes at 1000, a read of 100 at 980 replaces buffer[20] to
    // buffer[65].
    const uint64_t overlapEnd = std::min<uint64_t>(position + count, overlayStart + overlay.size());
    for (uint64_t at = std::max(position, overlayStart); at < overlapEnd; at++) {
        static_cast<char*>(buffer)[at - position] = overlay[at - overlayStart];
    }
    position += count;
    return count;
}

size_t ZipStream::ReadFromHost(void* buffer, size_t size)
{
    // pread leaves the descriptor's own offset alone, which lets several archives share it.
    const ssize_t count = pread(fd, buffer, size, static_cast<off_t>(position));
    if (count < 0) {
        // Never reset, so the stream goes on reporting this failure.
        hostError = errno;
        return 0;
    }
    return count;
}

size_t ZipStream::ReadThroughWindow(void* buffer, size_t size)
{
    // A request that is not wholly inside refills the window from its own start: with 1024 bytes
    // held from 1000, reading 4 at 2022 would end at 2026, past 2024. A failed refill leaves the
    // length 0, so nothing stale is served.
    if (position < windowStart || position + size > windowStart + windowLength) {
        windowStart = position;
        windowLength = ReadFromHost(window.data(), window.size());
    }
    const size_t start = position - windowStart;
    const size_t count = std::min(size, windowLength - start);
    std::memcpy(buffer, window.data() + start, count);
    return count;
}

bool ZipStream::Seek(uint64_t offset, int origin)
{
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        position = offset;
        return true;
    case ZLIB_FILEFUNC_SEEK_CUR:
        // Unsigned addition wraps, so a negative distance converted to uint64_t still moves
        // backwards.
        position += offset;
        return true;
    case ZLIB_FILEFUNC_SEEK_END:
        position = fileSize + offset;
        return true;
    default:
        hostError = EINVAL;
        return false;
    }
}

} // namespace FS
