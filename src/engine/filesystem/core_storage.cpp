// Serves the engine core's few file needs.
#include "core/storage.h"

#include "filesystem/completion.h"
#include "filesystem/downloaded_paks.h"
#include "filesystem/handles.h"
#include "filesystem/home_path.h"
#include "filesystem/pak_path.h"

#include <algorithm>

namespace Storage {

// Forwards the core's requests to the home path, the loaded packages or the handle-based FS_
// functions. Home files are opened for a single call and closed when their File goes out of scope,
// except that writing closes explicitly to learn the outcome. The home and package functions
// report through err, while the game file functions have no error result, so a file that cannot be
// opened reads as empty.
std::string ReadHomeFile(std::string_view path, std::error_code& err)
{
    const FS::File file = FS::HomePath::OpenMode(path, FS::openMode_t::MODE_READ, err);
    return err ? "" : file.ReadAll(err);
}

void WriteHomeFile(std::string_view path, std::string_view contents, std::error_code& err)
{
    FS::File file = FS::HomePath::OpenMode(path, FS::openMode_t::MODE_WRITE, err);
    if (!err) {
        file.Write(contents.data(), contents.size(), err);
    }
    // Buffered data may fail to arrive only at the close, and the destructor would hide that.
    // After a failed write the close is left to the destructor, since a successful Close would
    // clear the error.
    if (!err) {
        file.Close(err);
    }
}

std::string ReadPakFile(std::string_view path, std::error_code& err)
{
    return FS::PakPath::ReadFile(path, err);
}

int64_t HomeFileSize(std::string_view path, std::error_code& err)
{
    const FS::File file = FS::HomePath::OpenMode(path, FS::openMode_t::MODE_READ, err);
    return err ? 0 : file.Length(err);
}

int64_t PakFileSize(std::string_view path, std::error_code& err)
{
    return FS::PakPath::FileSize(path, err);
}

Cmd::PackageSource PakFileSource(std::string_view path)
{
    const FS::LoadedPakInfo* const pak = FS::PakPath::LocateFile(path);
    return pak ? FS::DownloadedPakSource(pak->path) : Cmd::NO_DOWNLOADED_PACKAGE;
}

std::vector<std::string> ListGameFiles(std::string_view directory)
{
    int count = 0;
    char** const list = FS_ListFiles(directory, nullptr, &count);
    // The names are copied into strings before the list is freed.
    std::vector<std::string> names(list, list + count);
    FS_FreeFileList(list);
    return names;
}

std::string ReadGameFile(std::string_view path)
{
    fileHandle_t handle = 0;
    // A negative length counts as 0. The handle, not the length, then tells whether the file
    // opened, so an empty file is closed as well.
    std::string contents(std::max(FS_FOpenFileRead(path, &handle), 0), '\0');
    if (handle) {
        contents.resize(FS_Read(contents.data(), static_cast<int>(contents.size()), handle));
        FS_FCloseFile(handle);
    }
    return contents;
}

Cmd::CompletionResult CompleteHomeFile(std::string_view prefix, std::string_view root, std::string_view extension)
{
    return FS::HomePath::CompleteFilename(prefix, root, extension, true, false);
}

Cmd::CompletionResult CompletePakFile(std::string_view prefix, std::string_view extension)
{
    return FS::PakPath::CompleteFilename(prefix, "", extension, true, false);
}

} // namespace Storage
