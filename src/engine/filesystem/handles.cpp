// The table of file handles and the operations on one handle.

#include "filesystem/handles.h"

#include "core/error.h"
#include "filesystem/free_space.h"
#include "filesystem/home_path.h"
#include "filesystem/log.h"
#include "filesystem/pak_path.h"
#include "filesystem/path.h"
#include "filesystem/roots.h"

#include <array>
#include <cstdarg>
#include <utility>

namespace {

constexpr size_t PRINTF_BUFFER_SIZE = 4096;

struct handleData_t {
    bool inUse = false;
    int owner = FS_OWNER_ENGINE;

    // A file of the packages is read whole when it is opened.
    bool isPakFile = false;
    std::string fileData;
    uint64_t filePos = 0;

    FS::File file;
    bool forceFlush = false;
    bool lostData = false;
    std::optional<std::string> renameTo; // the host path that a temporary file gets when it is closed

    // Of a file of bulk data, which names it in its warning.
    std::optional<FS::FreeSpace::Stream> room;
    std::string name;
};

std::array<handleData_t, MAX_FILE_HANDLES> handleTable;

// Finds a free handle. It stays free until Install, so a failed open has nothing to undo.
fileHandle_t FS_AllocHandle()
{
    for (fileHandle_t handle = 1; handle < MAX_FILE_HANDLES; handle++) {
        if (!handleTable[handle].inUse) {
            return handle;
        }
    }
    Sys::Drop("FS_AllocHandle: none free");
}

fileHandle_t Install(fileHandle_t handle, handleData_t data)
{
    data.inUse = true;
    handleTable[handle] = std::move(data);
    return handle;
}

handleData_t& FS_CheckHandle(fileHandle_t handle)
{
    if (handle < 0 || handle >= MAX_FILE_HANDLES) {
        Sys::Drop("FS_CheckHandle: invalid handle");
    }
    if (!handleTable[handle].inUse) {
        Sys::Drop("FS_CheckHandle: closed handle");
    }
    return handleTable[handle];
}

int OpenForReading(std::string_view path, bool fromPak, fileHandle_t& handle, std::string_view tooLargeFormat)
{
    handle = 0;
    const fileHandle_t freeHandle = FS_AllocHandle();
    handleData_t data;
    int64_t length = 0;
    try {
        data.isPakFile = fromPak;
        if (fromPak) {
            data.fileData = FS::PakPath::ReadFile(path);
            length = data.fileData.size();
        } else {
            data.file = FS::HomePath::OpenMode(path, FS::openMode_t::MODE_READ);
            length = data.file.Length();
        }
    } catch (const std::system_error& error) {
        Log::Debug("Failed to open '%s' for reading: %s", path, error.code().message());
        return -1;
    }

    if (length > FS::MAX_FILE_LENGTH) {
        Log::Warn(tooLargeFormat, path, length);
        return -1;
    }
    handle = Install(freeHandle, std::move(data));
    return static_cast<int>(length);
}

// A file of bulk data claims its first piece as it opens: false when the reserve refuses it.
bool TakeRoom(handleData_t& data, std::string_view path, std::optional<FS::bulk_t> bulk)
{
    if (!bulk) {
        return true;
    }
    data.room.emplace(*bulk);
    data.name = path;
    return data.room->Opens(path);
}

fileHandle_t OpenForWriting(std::string_view path, bool viaTemporary, std::optional<FS::bulk_t> bulk,
                            bool madeAnew = false)
{
    const fileHandle_t handle = FS_AllocHandle();
    handleData_t data;
    if (!TakeRoom(data, path, bulk)) {
        return 0;
    }
    std::string name(path);
    if (viaTemporary) {
        name += FS::TEMP_SUFFIX;
        data.renameTo = FS::Path::Build(FS::homePath, path);
    }

    std::error_code err;
    // Unlike a direct write, the temporary file is made anew: a link left at its name is replaced, not written through.
    data.file = viaTemporary || madeAnew ? FS::HomePath::CreateExclusive(name, err)
                                         : FS::HomePath::OpenMode(name, FS::openMode_t::MODE_WRITE, err);
    if (err) {
        Log::Notice("Failed to open '%s' for writing: %s\n", path, err.message());
        return 0;
    }
    return Install(handle, std::move(data));
}

fileHandle_t OpenForAppending(std::string_view path, bool forceFlush, FS::bulk_t bulk)
{
    const fileHandle_t handle = FS_AllocHandle();
    handleData_t data;
    if (!TakeRoom(data, path, bulk)) {
        return 0;
    }
    std::error_code err;
    data.file = FS::HomePath::OpenMode(path, FS::openMode_t::MODE_APPEND, err);
    if (err) {
        Log::Notice("Failed to open '%s' for appending: %s\n", path, err.message());
        return 0;
    }
    data.forceFlush = forceFlush;
    return Install(handle, std::move(data));
}

int OpenGameFileForReading(std::string_view path, fileHandle_t* handle)
{
    if (FS::PakPath::FileExists(path)) {
        return FS_FOpenFileRead(path, handle);
    }
    const std::string gamePath = FS::Path::Build("game", path);
    return handle ? FS_SV_FOpenFileRead(gamePath, handle) : FS::HomePath::FileExists(gamePath);
}

// Unlike a temporary file that stays after its write failed, until the next write of its target replaces it, one that
// cannot replace its target is removed at once: it is of no use, and it keeps the disk's room meanwhile. A close that
// failed has said so.
bool ReplaceTarget(const handleData_t& data, bool closed)
{
    const std::string& target = *data.renameTo;
    const std::string temporary = target + std::string(FS::TEMP_SUFFIX);
    std::error_code err = FS::filesystem_error::io_error;
    if (closed && !data.lostData) {
        FS::RawPath::MoveFile(target, temporary, err);
    }
    if (!err) {
        return true;
    }
    if (closed) {
        Log::Notice("Failed to replace file %s: %s\n", target, err.message());
    }
    std::error_code ignored;
    FS::RawPath::DeleteFile(temporary, ignored);
    return false;
}

int HostOrigin(fsOrigin_t origin)
{
    switch (origin) {
    case fsOrigin_t::FS_SEEK_CUR:
        return SEEK_CUR;
    case fsOrigin_t::FS_SEEK_END:
        return SEEK_END;
    case fsOrigin_t::FS_SEEK_SET:
        return SEEK_SET;
    }
    Sys::Drop("Bad origin in FS_Seek");
}

} // namespace

int FS_FOpenFileRead(std::string_view path, fileHandle_t* handle)
{
    if (!handle) {
        return FS_FileExists(path);
    }
    return OpenForReading(path, FS::PakPath::FileExists(path), *handle,
                          "FS_FOpenFileRead: Failed to open '%s' for reading: size %d is too large");
}

int FS_SV_FOpenFileRead(std::string_view path, fileHandle_t* handle)
{
    return OpenForReading(path, false, *handle,
                          "FS_SV_FOpenFileRead: Failed to open '%s' for reading: size %d is too large");
}

fileHandle_t FS_FOpenFileWrite(std::string_view path)
{
    return FS_FOpenFileWrite_internal(path, false);
}

fileHandle_t FS_FOpenFileWrite_internal(std::string_view path, bool viaTemporary)
{
    return OpenForWriting(path, viaTemporary, std::nullopt);
}

fileHandle_t FS_FOpenFileWrite(std::string_view path, FS::bulk_t writer)
{
    return OpenForWriting(path, false, writer);
}

fileHandle_t FS_FOpenFileWrite_internal(std::string_view path, bool viaTemporary, FS::bulk_t writer)
{
    return OpenForWriting(path, viaTemporary, writer);
}

fileHandle_t FS_FOpenTemporaryFileWrite(std::string_view path, FS::bulk_t writer)
{
    return OpenForWriting(path, false, writer, true);
}

int FS_Game_FOpenFileByMode(std::string_view path, fileHandle_t* handle, fsMode_t mode)
{
    // Joined plainly, so that an empty path is invalid and cannot create "game" or "game.tmp" in the home path.
    const std::string gamePath = "game/" + std::string(path);
    switch (mode) {
    case fsMode_t::FS_READ:
        return OpenGameFileForReading(path, handle);
    case fsMode_t::FS_WRITE:
    case fsMode_t::FS_WRITE_VIA_TEMPORARY:
        if (handle) {
            *handle = OpenForWriting(gamePath, mode == fsMode_t::FS_WRITE_VIA_TEMPORARY, FS::bulk_t::MODULE_FILE);
        }
        break;
    case fsMode_t::FS_APPEND:
    case fsMode_t::FS_APPEND_SYNC:
        if (handle) {
            *handle = OpenForAppending(gamePath, mode == fsMode_t::FS_APPEND_SYNC, FS::bulk_t::MODULE_FILE);
        }
        break;
    default:
        Sys::Drop("FS_Game_FOpenFileByMode: bad mode %s", std::to_string(static_cast<int>(mode)));
    }
    return handle && *handle ? 0 : -1;
}

int FS_FCloseFile(fileHandle_t handle)
{
    if (handle == 0) {
        return 0;
    }
    handleData_t data = std::exchange(FS_CheckHandle(handle), {});

    std::error_code err;
    data.file.Close(err);
    if (err) {
        Log::Notice("Failed to close file: %s\n", err.message());
    }
    if (data.renameTo) {
        return ReplaceTarget(data, !err) ? 0 : -1;
    }
    if (err) {
        return -1;
    }
    // A write that failed where the stream's buffer filled leaves nothing for the close to fail on.
    return data.lostData ? -1 : 0;
}

void FS_SetOwner(fileHandle_t handle, int owner)
{
    FS_CheckHandle(handle).owner = owner;
}

int FS_GetOwner(fileHandle_t handle)
{
    return FS_CheckHandle(handle).owner;
}

void FS_CloseAllForOwner(int owner)
{
    int closed = 0;
    for (fileHandle_t handle = 1; handle < MAX_FILE_HANDLES; handle++) {
        if (handleTable[handle].inUse && handleTable[handle].owner == owner) {
            FS_FCloseFile(handle);
            closed++;
        }
    }
    fsLogs.Verbose("Closed %d outstanding handles for owner %d", closed, owner);
}

int FS_Read(void* buffer, int length, fileHandle_t handle)
{
    handleData_t& data = FS_CheckHandle(handle);
    if (length < 0) {
        Sys::Drop("FS_Read: invalid length");
    }

    if (data.isPakFile) {
        if (data.filePos >= data.fileData.size()) {
            return 0;
        }
        const size_t count = data.fileData.copy(static_cast<char*>(buffer), length, data.filePos);
        data.filePos += count;
        return static_cast<int>(count);
    }

    std::error_code err;
    const size_t count = data.file.Read(buffer, length, err);
    if (err) {
        Log::Notice("FS_Read failed: %s\n", err.message());
    }
    return static_cast<int>(count);
}

int FS_Write(const void* buffer, int length, fileHandle_t handle)
{
    handleData_t& data = FS_CheckHandle(handle);
    if (data.isPakFile) {
        Sys::Drop("FS_CheckHandle: writing to file in pak");
    }

    // The refusal has warned.
    if (length > 0 && data.room && !data.room->Allows(data.name, length)) {
        data.lostData = true;
        return 0;
    }
    std::error_code err = std::make_error_code(std::errc::invalid_argument);
    if (length >= 0) {
        data.file.Write(buffer, length, err);
    }
    if (!err && data.forceFlush) {
        data.file.Flush(err);
    }
    if (err) {
        data.lostData = true;
        Log::Notice("FS_Write failed: %s\n", err.message());
        return 0;
    }
    return length;
}

void FS_Printf(fileHandle_t handle, const char* format, ...)
{
    char text[PRINTF_BUFFER_SIZE];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    FS_Write(text, std::min<int>(length, sizeof(text) - 1), handle);
}

int FS_Seek(fileHandle_t handle, long offset, fsOrigin_t origin)
{
    handleData_t& data = FS_CheckHandle(handle);
    const int whence = HostOrigin(origin);

    if (data.isPakFile) {
        const uint64_t base = whence == SEEK_SET ? 0 : whence == SEEK_END ? data.fileData.size() : data.filePos;
        data.filePos = base + offset;
        return 0;
    }

    std::error_code err;
    data.file.Seek(offset, whence, err);
    if (err) {
        // Seeking writes out the stream's buffer, and that may be what failed.
        data.lostData |= std::ferror(data.file.GetHandle()) != 0;
        Log::Notice("FS_Seek failed: %s\n", err.message());
        return -1;
    }
    return 0;
}

int64_t FS_FTell(fileHandle_t handle)
{
    const handleData_t& data = FS_CheckHandle(handle);
    return data.isPakFile ? static_cast<int64_t>(data.filePos) : data.file.Tell();
}

int64_t FS_FileLength(fileHandle_t handle)
{
    const handleData_t& data = FS_CheckHandle(handle);
    if (data.isPakFile) {
        return std::ssize(data.fileData);
    }
    std::error_code err;
    const int64_t length = data.file.Length(err);
    if (err) {
        Log::Notice("Failed to get file length: %s\n", err.message());
        return 0;
    }
    return length;
}
