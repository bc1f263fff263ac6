// Serves a module's requests of major 6. Every home-path name is put below "game" and must pass the path rule.
#include "vm/services/file_system_service.h"

#include "core/error.h"
#include "filesystem/home_path.h"
#include "filesystem/log.h"
#include "filesystem/path.h"
#include "filesystem/roots.h"
#include "vm/messages/file_system.h"

namespace FS {
namespace {

// Puts a module's name below "game": "a/b.txt" becomes "game/a/b.txt". The functions on the home
// path each pass their names through here, so a module reaches only its own area there.
std::string InModuleArea(std::string_view path)
{
    return Path::Build("game", path);
}

// The members are filled by position, so the order must match that of FileSystemState. Later
// requests name a pak by its index in the two pak lists given here.
void GetState(VM::FileSystemState& state)
{
    state = {homePath, libPath, availablePaks, PakPath::loadedPaks, PakPath::fileMap};
}

void HomeFileExists(const std::string& path, bool& exists)
{
    exists = HomePath::FileExists(InModuleArea(path));
}

VM::Timestamp TimestampBelow(std::string_view root, std::string_view path)
{
    // The name is checked before it is joined to the root, since RawPath takes the joined path as
    // it is.
    if (!Path::IsValid(path)) {
        return std::nullopt;
    }
    std::error_code error;
    const int64_t time = RawPath::FileTimestamp(Path::Build(root, path), error);
    // The explicit Timestamp gives both branches one type; nullopt and an integer have none in
    // common.
    return error ? VM::Timestamp() : time;
}

void HomeTimestamp(const std::string& path, VM::Timestamp& time)
{
    time = TimestampBelow(homePath, InModuleArea(path));
}

// The index counts in loadedPaks, not in availablePaks as for LoadAvailablePak. Only a pak that is
// a directory has files of its own on disk to ask about; for others, or an index past the end,
// `time` is left untouched.
void PakTimestamp(uint32_t index, const std::string& path, VM::Timestamp& time)
{
    if (index < PakPath::loadedPaks.size() && PakPath::loadedPaks[index].type == pakType_t::PAK_DIR) {
        time = TimestampBelow(PakPath::loadedPaks[index].path, path);
    }
}

void HomeMoveFile(const std::string& dest, const std::string& src, bool& success)
{
    // An empty destination is "game" itself, and a move by copying would write beside that.
    if (!dest.empty()) {
        std::error_code error;
        HomePath::MoveFile(InModuleArea(dest), InModuleArea(src), error);
        success = !error;
    }
}

void HomeDeleteFile(const std::string& path, bool& success)
{
    std::error_code error;
    HomePath::DeleteFile(InModuleArea(path), error);
    success = !error;
}

// The listing function is a template argument, so one body serves both the flat and the recursive
// request.
template <auto List>
void HomeListFiles(const std::string& directory, VM::FileList& list)
{
    try {
        // Collected apart from the reply, because a listing can also fail midway: the module then
        // gets nullopt, never a partial list. An empty directory gives an empty list instead.
        std::vector<std::string> entries;
        for (const std::string& entry : List(InModuleArea(directory), throw_err)) {
            entries.push_back(entry);
        }
        list = std::move(entries);
    } catch (const std::system_error&) {
        list = std::nullopt;
    }
}

// The reply carries no result. A bad index is ignored and a failed load only logged; a module can
// see what is loaded by requesting the state again.
void LoadAvailablePak(uint32_t index, std::optional<uint32_t> expectedChecksum, const std::string& prefix)
{
    if (index >= availablePaks.size()) {
        return;
    }
    try {
        PakPath::InternalLoadPak(availablePaks[index], expectedChecksum, prefix);
    } catch (const std::system_error& error) {
        fsLogs.Warn("Could not load pak %s: %s", availablePaks[index].path, error.what());
    }
}

} // namespace

void HandleFileSystemSyscall(int minor, Util::Reader& reader, IPC::Channel& channel, std::string_view vmName)
{
    using namespace VM;
    using IPC::HandleMsg;

    // Each handler takes the request's values first and fills the reply through its trailing
    // references.
    switch (minor) {
    case FS_REQUEST_STATE:
        return HandleMsg<FileSystemStateMsg>(channel, reader, GetState);
    case FS_REQUEST_FILE_EXISTS:
        return HandleMsg<HomeFileExistsMsg>(channel, reader, HomeFileExists);
    case FS_REQUEST_TIMESTAMP:
        return HandleMsg<HomeTimestampMsg>(channel, reader, HomeTimestamp);
    case FS_REQUEST_MOVE_FILE:
        return HandleMsg<HomeMoveFileMsg>(channel, reader, HomeMoveFile);
    case FS_REQUEST_DELETE_FILE:
        return HandleMsg<HomeDeleteFileMsg>(channel, reader, HomeDeleteFile);
    case FS_REQUEST_LIST_FILES:
        return HandleMsg<HomeListFilesMsg>(channel, reader, HomeListFiles<HomePath::ListFiles>);
    case FS_REQUEST_LIST_FILES_RECURSIVE:
        return HandleMsg<HomeListFilesRecursiveMsg>(channel, reader, HomeListFiles<HomePath::ListFilesRecursive>);
    case FS_REQUEST_PAK_TIMESTAMP:
        return HandleMsg<PakTimestampMsg>(channel, reader, PakTimestamp);
    case FS_REQUEST_LOAD_PAK:
        return HandleMsg<LoadAvailablePakMsg>(channel, reader, LoadAvailablePak);
    default:
        Sys::Drop("Bad filesystem syscall number '%d' for VM '%s'", minor, vmName);
    }
}

} // namespace FS
