// An open file of the host. RawPath and HomePath open them.

#pragma once

#include "filesystem/error.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace FS {

// Every mode but MODE_READ creates the file and its missing directories.
enum class openMode_t {
    MODE_READ,
    MODE_WRITE, // truncates
    MODE_APPEND,
    MODE_EDIT, // reads and writes, keeping the content
};

// Owns one standard I/O stream, or none. Destruction ignores errors, so a writer calls Close to learn whether its
// data arrived. Everything but Close needs an open file.
class File {
public:
    File() = default;
    explicit File(std::FILE* stream) : stream(stream) {}

    explicit operator bool() const { return stream != nullptr; }
    std::FILE* GetHandle() const { return stream.get(); }

    void Close(std::error_code& err = throw_err);

    // Does not count bytes that wait in the stream's buffer.
    int64_t Length(std::error_code& err = throw_err) const;

    // Returns the count read; the end of the file is not an error.
    size_t Read(void* buffer, size_t length, std::error_code& err = throw_err) const;
    std::string ReadAll(std::error_code& err = throw_err) const;

    void Write(const void* data, size_t length, std::error_code& err = throw_err) const;
    void Flush(std::error_code& err = throw_err) const;

    // whence is SEEK_SET, SEEK_CUR or SEEK_END.
    void Seek(int64_t offset, int whence, std::error_code& err = throw_err) const;
    // -1 on failure.
    int64_t Tell() const;

    // Writes the rest of this file to dest.
    void CopyTo(const File& dest, std::error_code& err = throw_err) const;

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> stream;
};

// No larger file is read from a zip or opened through a handle.
constexpr int64_t MAX_FILE_LENGTH = 1000000000;

// The size of the pieces in which files are copied.
constexpr size_t COPY_BLOCK_SIZE = 65536;

// Marks a file that is being written and will be renamed once it is complete.
constexpr std::string_view TEMP_SUFFIX = ".tmp";

// Both open close-on-exec and refuse to read a directory. They return -1 or null with errno set on failure.
int OpenDescriptor(const std::string& path, openMode_t mode);
std::FILE* my_fopen(const std::string& path, openMode_t mode);

} // namespace FS
