// Reading a zip archive with the unzip library, and the checks that the library leaves to its caller.

#include "filesystem/zip/archive.h"

#include "filesystem/zip/stream.h"
#include "filesystem/zip/zip64.h"

#include <algorithm>
#include <minizip/unzip.h>
#include <vector>

namespace FS {
namespace {

constexpr size_t MAX_NAME_LENGTH = 65536;
constexpr uLong METHOD_STORED = 0;

// The upper four bits of an entry's external attributes are its Unix file type.
constexpr int FILE_TYPE_SHIFT = 28;
constexpr uint32_t FILE_TYPE_SYMLINK = 0xA;

// Memory is granted on an entry's word up to this size. Beyond it, the buffer grows as the data really arrives.
constexpr size_t TRUSTED_SIZE = 32 << 20;

class minizip_category_impl final : public std::error_category {
public:
    const char* name() const noexcept override { return "unzip"; }

    std::string message(int code) const override
    {
        switch (code) {
        case UNZ_OK:
            return "Success";
        case UNZ_ERRNO:
            return "I/O error";
        case UNZ_END_OF_LIST_OF_FILE:
            return "End of list of file";
        case UNZ_PARAMERROR:
            return "Invalid parameter";
        case UNZ_BADZIPFILE:
            return "Bad zip file";
        case UNZ_INTERNALERROR:
            return "Internal error";
        case UNZ_CRCERROR:
            return "CRC error";
        default:
            return "Unknown error";
        }
    }
};

[[noreturn]] void ThrowUnzipError(int code)
{
    throw std::system_error(code, minizip_category());
}

bool DescribesSymlink(const unz_file_info64& info)
{
    return static_cast<uint32_t>(info.external_fa) >> FILE_TYPE_SHIFT == FILE_TYPE_SYMLINK;
}

int GetInfo(unzFile handle, unz_file_info64& info, char* name = nullptr, size_t nameSize = 0)
{
    return unzGetCurrentFileInfo64(handle, &info, name, nameSize, nullptr, 0, nullptr, 0);
}

} // namespace

const std::error_category& minizip_category()
{
    static const minizip_category_impl category;
    return category;
}

ZipArchive::ZipArchive(int fd) : stream(std::make_unique<ZipStream>(fd))
{
    zlib_filefunc64_def callbacks = stream->Callbacks();
    handle = unzOpen2_64("", &callbacks);
    if (!handle) {
        ThrowUnzipError(UNZ_BADZIPFILE);
    }
}

ZipArchive::~ZipArchive()
{
    unzClose(handle);
}

void ZipArchive::Check(int result) const
{
    if (result == UNZ_OK) {
        return;
    }
    if (result == UNZ_ERRNO && stream->HostError() != 0) {
        throw std::system_error(stream->HostError(), std::generic_category());
    }
    // With no failure of the host behind them, these two mean that the file or the compressed data ended early.
    ThrowUnzipError(result == UNZ_ERRNO || result == Z_BUF_ERROR ? UNZ_BADZIPFILE : result);
}

void ZipArchive::ForEachEntry(const std::function<bool(const ZipEntry&)>& visit)
{
    unz_global_info64 archive;
    Check(unzGetGlobalInfo64(handle, &archive));
    Check(unzGoToFirstFile(handle));

    std::vector<char> name(MAX_NAME_LENGTH + 1);
    for (ZPOS64_T i = 0; i < archive.number_entry; i++) {
        if (i > 0) {
            Check(unzGoToNextFile(handle));
        }
        unz_file_info64 info;
        Check(GetInfo(handle, info, name.data(), name.size()));
        const ZipEntry entry{
            .name = {name.data(), info.size_filename},
            .offset = static_cast<int64_t>(unzGetOffset64(handle)),
            .crc = static_cast<uint32_t>(info.crc),
            .isSymlink = DescribesSymlink(info),
        };
        if (!visit(entry)) {
            return;
        }
    }
}

bool ZipArchive::IsSymlink(int64_t offset)
{
    unz_file_info64 info;
    Check(unzSetOffset64(handle, offset));
    Check(GetInfo(handle, info));
    return DescribesSymlink(info);
}

// Starts reading an entry and returns the size that it claims.
size_t ZipArchive::OpenFile(int64_t offset)
{
    NarrowZip64Record(*stream, offset);
    unz_file_info64 info;
    Check(unzSetOffset64(handle, offset));
    Check(GetInfo(handle, info));

    // For a method that it knows but was built without, the library hands out the compressed bytes, unchecked.
    const bool knownMethod = info.compression_method == METHOD_STORED || info.compression_method == Z_DEFLATED;
    if (!knownMethod || info.uncompressed_size > MAX_FILE_LENGTH) {
        ThrowUnzipError(UNZ_BADZIPFILE);
    }
    Check(unzOpenCurrentFile(handle));
    return info.uncompressed_size;
}

// The library compares the CRC only when the claimed size was reached, so data that ends early must be caught here.
void ZipArchive::ReadExactly(char* buffer, size_t length)
{
    static_assert(MAX_FILE_LENGTH <= INT32_MAX, "the library counts in an int");
    for (size_t done = 0; done < length;) {
        const int count = unzReadCurrentFile(handle, buffer + done, length - done);
        if (count <= 0) {
            Check(count == 0 ? UNZ_BADZIPFILE : count);
        }
        done += count;
    }
}

std::string ZipArchive::Read(int64_t offset)
{
    const size_t size = OpenFile(offset);
    std::string content;
    while (content.size() < size) {
        const size_t done = content.size();
        content.resize(std::min(size, std::max(TRUSTED_SIZE, 2 * done)));
        ReadExactly(content.data() + done, content.size() - done);
    }
    Check(unzCloseCurrentFile(handle));
    return content;
}

int64_t ZipArchive::Size(int64_t offset)
{
    NarrowZip64Record(*stream, offset);
    unz_file_info64 info;
    Check(unzSetOffset64(handle, offset));
    Check(GetInfo(handle, info));
    return static_cast<int64_t>(std::min<ZPOS64_T>(info.uncompressed_size, INT64_MAX));
}

void ZipArchive::CopyTo(int64_t offset, const File& dest)
{
    std::vector<char> block(COPY_BLOCK_SIZE);
    for (size_t left = OpenFile(offset); left > 0;) {
        const size_t count = std::min(left, block.size());
        ReadExactly(block.data(), count);
        dest.Write(block.data(), count);
        left -= count;
    }
    Check(unzCloseCurrentFile(handle));
}

} // namespace FS
