// An open file of the host.

#include "filesystem/file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FS {
namespace {

// Opens files of the host and carries out File's operations on their streams. Streams are built on
// OpenDescriptor, so both ways of opening share the same flags and the refusal of directories.
// Most operations hand the host's result to ReportHostCall, which reads errno, while ReadAll and
// CopyTo combine the throwing forms inside Reporting.
constexpr mode_t NEW_FILE_PERMISSIONS = 0666;

// The flags do the creating and truncating, because fdopen does neither; the stream mode only has
// to agree with them. So MODE_EDIT can create a file, which fopen with "rb+" would not.
struct HostMode {
    int flags;
    const char* streamMode;
};

// Indexed by openMode_t.
constexpr HostMode HOST_MODES[] = {
    {O_RDONLY, "rb"},
    {O_WRONLY | O_CREAT | O_TRUNC, "wb"},
    {O_WRONLY | O_CREAT | O_APPEND, "ab"},
    {O_RDWR | O_CREAT, "rb+"},
};

// Sets errno when the answer is no.
bool IsReadableAsFile(int fd)
{
    struct stat status;
    if (fstat(fd, &status) == -1) {
        return false;
    }
    // The host lets a directory be opened for reading and fails only at the read, so it is refused
    // here.
    if (S_ISDIR(status.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return true;
}

} // namespace

int OpenDescriptor(const std::string& path, openMode_t mode)
{
    // The process's umask reduces the permissions; 022 leaves 0644.
    const int fd = open(path.c_str(), HOST_MODES[static_cast<int>(mode)].flags | O_CLOEXEC, NEW_FILE_PERMISSIONS);
    if (fd != -1 && mode == openMode_t::MODE_READ && !IsReadableAsFile(fd)) {
        // Closing may overwrite errno, which the caller needs.
        const int reason = errno;
        close(fd);
        errno = reason;
        return -1;
    }
    return fd;
}

std::FILE* my_fopen(const std::string& path, openMode_t mode)
{
    const int fd = OpenDescriptor(path, mode);
    if (fd == -1) {
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, HOST_MODES[static_cast<int>(mode)].streamMode);
    if (!stream) {
        const int reason = errno;
        // The descriptor passes to the stream only when fdopen succeeds.
        close(fd);
        errno = reason;
    }
    return stream;
}

void File::Close(std::error_code& err)
{
    if (stream) {
        // The stream is given up before the result is known, as it may not be closed again even
        // after fclose fails. Without a stream, err stays as it was.
        ReportHostCall(err, std::fclose(stream.release()) == 0);
    }
}

int64_t File::Length(std::error_code& err) const
{
    struct stat status;
    return ReportHostCall(err, fstat(fileno(stream.get()), &status) == 0) ? status.st_size : 0;
}

size_t File::Read(void* buffer, size_t length, std::error_code& err) const
{
    // An earlier failure, or an end that has since moved, says nothing about this read.
    std::clearerr(stream.get());
    const size_t count = length == 0 ? 0 : std::fread(buffer, 1, length, stream.get());
    // On an error the bytes already read are not counted.
    return ReportHostCall(err, !std::ferror(stream.get())) ? count : 0;
}

std::string File::ReadAll(std::error_code& err) const
{
    return Reporting(err, [this] {
        std::string content(Length(), '\0');
        // Reading starts at the current position, so the content may be shorter than the file:
        // from position 10 of 100 bytes it is 90.
        content.resize(Read(content.data(), content.size()));
        return content;
    });
}

void File::Write(const void* data, size_t length, std::error_code& err) const
{
    ReportHostCall(err, length == 0 || std::fwrite(data, 1, length, stream.get()) == length);
}

void File::Flush(std::error_code& err) const
{
    ReportHostCall(err, std::fflush(stream.get()) == 0);
}

void File::Seek(int64_t offset, int whence, std::error_code& err) const
{
    ReportHostCall(err, fseeko(stream.get(), offset, whence) == 0);
}

int64_t File::Tell() const
{
    return ftello(stream.get());
}

void File::CopyTo(const File& dest, std::error_code& err) const
{
    Reporting(err, [&] {
        std::vector<char> block(COPY_BLOCK_SIZE);
        // A failed read throws, so a count of 0 can only mean the end.
        while (const size_t count = Read(block.data(), block.size())) {
            dest.Write(block.data(), count);
        }
    });
}

} // namespace FS
