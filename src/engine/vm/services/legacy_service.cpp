// A module's requests of major 1: its fatal error, console text, files by handle, file lists and package loading.
// A module reads the loaded packages, and reads and writes the "game" directory of the home path.
#include "core/command/command.h"
#include "core/error.h"
#include "filesystem/game_paks.h"
#include "filesystem/handles.h"
#include "filesystem/home_path.h"
#include "filesystem/pak_path.h"
#include "vm/messages/common.h"
#include "vm/services/common_services.h"
#include "vm/vm_base.h"

#include <algorithm>

namespace VM {
namespace {

constexpr std::string_view MODULE_AREA = "game/";
constexpr std::string_view MAP_PAK_PREFIX = "map-";
constexpr int MAX_LIST_SIZE = 64 << 20;

// The file requests of one module, which may use no handles but its own.
class ModuleFiles {
public:
    explicit ModuleFiles(int owner) : owner(owner) {}

    void Open(const std::string& path, bool wantHandle, int mode, int& result, fileHandle_t& handle) const
    {
        result = FS_Game_FOpenFileByMode(path, wantHandle ? &handle : nullptr, static_cast<fsMode_t>(mode));
        if (handle > 0) {
            FS_SetOwner(handle, owner);
        }
    }

    void Read(fileHandle_t handle, int length, std::string& data, int& result) const
    {
        CheckOwner(handle);
        // The buffer is never larger than what is left of the file. FS_Read refuses a negative length.
        const int64_t position = FS_FTell(handle);
        const int64_t left = position < 0 ? 0 : std::max<int64_t>(FS_FileLength(handle) - position, 0);
        length = static_cast<int>(std::min<int64_t>(length, left));

        data.resize(std::max(length, 0));
        result = FS_Read(data.data(), length, handle);
        data.resize(std::max(result, 0));
    }

    void Write(fileHandle_t handle, const std::string& data, int& result) const
    {
        CheckOwner(handle);
        result = FS_Write(data.data(), static_cast<int>(data.size()), handle);
    }

    void Seek(fileHandle_t handle, int offset, int origin, int& result) const
    {
        CheckOwner(handle);
        result = FS_Seek(handle, offset, static_cast<fsOrigin_t>(origin));
    }

    void Tell(fileHandle_t handle, int& position) const
    {
        CheckOwner(handle);
        position = static_cast<int>(FS_FTell(handle));
    }

    void Length(fileHandle_t handle, int& length) const
    {
        CheckOwner(handle);
        length = static_cast<int>(FS_FileLength(handle));
    }

    void Close(fileHandle_t handle) const
    {
        if (handle != 0) {
            CheckOwner(handle);
            FS_FCloseFile(handle);
        }
    }

private:
    // FS_GetOwner drops for a handle that is not open.
    void CheckOwner(fileHandle_t handle) const
    {
        if (FS_GetOwner(handle) != owner) {
            Sys::Drop("VM %d tried to access file handle it doesn't own", owner);
        }
    }

    int owner;
};

void RenameFile(const std::string& from, const std::string& to)
{
    if (from.starts_with(MODULE_AREA) && to.starts_with(MODULE_AREA)) {
        FS_Rename(from, to);
    }
}

// Zero-terminated names in a buffer of a size that the module chose.
struct NameList {
    std::string_view extension; // "/" selects the directories instead of the files
    size_t capacity;
    std::string names = {};
    int count = 0;

    // Adds the entries that `list` returns. False when one of them did not fit; a failing listing merely ends.
    template <typename List>
    bool AddAll(List list)
    {
        try {
            for (const std::string& entry : list()) {
                if (!Add(entry)) {
                    return false;
                }
            }
        } catch (const std::system_error&) {
        }
        return true;
    }

    bool Add(std::string_view entry)
    {
        const bool isDirectory = entry.ends_with('/');
        if (!entry.ends_with(extension) || isDirectory != (extension == "/")) {
            return true;
        }
        entry.remove_suffix(isDirectory ? 1 : 0);
        if (names.size() + entry.size() + 1 > capacity) {
            return false;
        }
        names.append(entry).push_back('\0');
        ++count;
        return true;
    }
};

// Only the packages are ever listed recursively.
void ListFiles(bool recursive, const std::string& path, const std::string& extension, int size, int& count,
               std::string& names)
{
    if (size < 0 || size > MAX_LIST_SIZE) {
        Sys::Drop("Bad file list size %d", size);
    }

    NameList list{extension, static_cast<size_t>(size)};
    const auto inPackages = [&] {
        return recursive ? FS::PakPath::ListFilesRecursive(path) : FS::PakPath::ListFiles(path);
    };
    if (path != "$modlist" && list.AddAll(inPackages)) {
        list.AddAll([&] { return FS::HomePath::ListFiles(std::string(MODULE_AREA) + path); });
    }
    count = list.count;
    names = std::move(list.names);
    names.resize(list.capacity);
}

bool TryLoadPak(const FS::PakInfo& pak, std::string_view prefix)
{
    std::error_code error;
    FS::PakPath::InternalLoadPak(pak, std::nullopt, prefix, error);
    return !error;
}

void FindPak(const std::string& name, bool& found)
{
    found = FS::FindPak(name) != nullptr;
}

void LoadPak(const std::string& name, const std::string& prefix, bool& loaded)
{
    const FS::PakInfo* const pak = FS::FindPak(name);
    loaded = pak && TryLoadPak(*pak, prefix);
}

// The package "map-arena" keeps what a map list shows under "meta/arena/".
void LoadMapMetadata()
{
    for (const FS::PakInfo& pak : FS::GetAvailableMapPaks()) {
        if (pak.name.starts_with(MAP_PAK_PREFIX) && pak.name.size() > MAP_PAK_PREFIX.size()) {
            TryLoadPak(pak, "meta/" + pak.name.substr(MAP_PAK_PREFIX.size()) + "/");
        }
    }
}

} // namespace

void CommonVMServices::HandleCommonLegacySyscall(int minor, Util::Reader& reader, IPC::Channel& channel)
{
    using IPC::HandleMsg;
    using std::bind_front;
    const ModuleFiles files(fileOwner);

    switch (minor) {
    case LEGACY_ERROR:
        return HandleMsg<ErrorMsg>(channel, reader,
                                   [this](const std::string& text) { Sys::Drop("%s VM: %s", name, text); });
    case LEGACY_CONSOLE_COMMAND: // unlike a script's commands, a module's have a bound within one call
        return HandleMsg<ConsoleCommandMsg>(channel, reader, [this](const std::string& text) {
            if (vm.Allowance().TakeCommand(text.size())) {
                Cmd::BufferCommandText(text);
            }
        });
    case LEGACY_OPEN_FILE:
        return HandleMsg<OpenFileMsg>(channel, reader, bind_front(&ModuleFiles::Open, files));
    case LEGACY_READ_FILE:
        return HandleMsg<ReadFileMsg>(channel, reader, bind_front(&ModuleFiles::Read, files));
    case LEGACY_WRITE_FILE:
        return HandleMsg<WriteFileMsg>(channel, reader, bind_front(&ModuleFiles::Write, files));
    case LEGACY_SEEK_FILE:
        return HandleMsg<SeekFileMsg>(channel, reader, bind_front(&ModuleFiles::Seek, files));
    case LEGACY_TELL_FILE:
        return HandleMsg<TellFileMsg>(channel, reader, bind_front(&ModuleFiles::Tell, files));
    case LEGACY_FILE_LENGTH:
        return HandleMsg<FileLengthMsg>(channel, reader, bind_front(&ModuleFiles::Length, files));
    case LEGACY_RENAME_FILE:
        return HandleMsg<RenameFileMsg>(channel, reader, RenameFile);
    case LEGACY_CLOSE_FILE:
        return HandleMsg<CloseFileMsg>(channel, reader, bind_front(&ModuleFiles::Close, files));
    case LEGACY_LIST_FILES:
        return HandleMsg<ListFilesMsg>(channel, reader, bind_front(ListFiles, false));
    case LEGACY_LIST_FILES_RECURSIVE:
        return HandleMsg<ListFilesRecursiveMsg>(channel, reader, bind_front(ListFiles, true));
    case LEGACY_FIND_PAK:
        return HandleMsg<FindPakMsg>(channel, reader, FindPak);
    case LEGACY_LOAD_PAK:
        return HandleMsg<LoadPakMsg>(channel, reader, LoadPak);
    case LEGACY_LOAD_MAP_METADATA:
        return HandleMsg<LoadMapMetadataMsg>(channel, reader, LoadMapMetadata);
    default:
        Sys::Drop("Bad legacy syscall number '%d' for VM '%s'", minor, name);
    }
}

} // namespace VM
