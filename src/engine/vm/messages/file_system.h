// A module's requests of major 6: the state of the file system, and the "game" directory of the home path. Paths are
// relative to that directory.
#pragma once

#include "filesystem/pak_path.h"
#include "vm/messages/common.h"

static_assert(sizeof(std::time_t) == sizeof(int64_t), "times travel as 64 bits");

template <>
struct Util::SerializeTraits<FS::PakInfo>
    : Util::SerializeMembers<FS::PakInfo, &FS::PakInfo::name, &FS::PakInfo::version, &FS::PakInfo::checksum,
                             &FS::PakInfo::type, &FS::PakInfo::path> {
};

// The receiver gets its own copy of a zip's descriptor, and must close it.
template <>
struct Util::SerializeTraits<FS::LoadedPakInfo> {
    using Descriptor = std::optional<IPC::FileDesc>;

    static void Write(Writer& writer, const FS::LoadedPakInfo& pak)
    {
        const IPC::FileDesc archive{pak.fd, IPC::TAG_HOST_FILE, {}};
        writer.Write<FS::PakInfo>(pak);
        writer.Write<std::optional<uint32_t>>(pak.realChecksum);
        writer.Write<int64_t>(pak.timestamp);
        writer.Write<Descriptor>(pak.fd == IPC::INVALID_HANDLE ? Descriptor() : archive);
        writer.Write<std::string>(pak.pathPrefix);
    }

    static FS::LoadedPakInfo Read(Reader& reader)
    {
        return {reader.Read<FS::PakInfo>(), reader.Read<std::optional<uint32_t>>(), reader.Read<int64_t>(),
                reader.Read<Descriptor>().value_or(IPC::FileDesc()).handle, reader.Read<std::string>()};
    }
};

template <>
struct Util::SerializeTraits<FS::PakPath::FileLocation>
    : Util::SerializeMembers<FS::PakPath::FileLocation, &FS::PakPath::FileLocation::pakIndex,
                             &FS::PakPath::FileLocation::offset> {
};

// Travels as a vector of its entries.
template <>
struct Util::SerializeTraits<FS::PakPath::FileMap> {
    using Entries = std::vector<std::pair<std::string, FS::PakPath::FileLocation>>;

    static void Write(Writer& writer, const FS::PakPath::FileMap& map) { writer.Write<Entries>(map); }
    static FS::PakPath::FileMap Read(Reader& reader)
    {
        Entries entries = reader.Read<Entries>();
        return {std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end())};
    }
};

namespace VM {

enum FileSystemRequest : uint16_t {
    FS_REQUEST_STATE = 0,
    FS_REQUEST_FILE_EXISTS = 1,
    FS_REQUEST_TIMESTAMP = 2,
    FS_REQUEST_MOVE_FILE = 3,
    FS_REQUEST_DELETE_FILE = 4,
    FS_REQUEST_LIST_FILES = 5,
    FS_REQUEST_LIST_FILES_RECURSIVE = 6,
    FS_REQUEST_PAK_TIMESTAMP = 7,
    FS_REQUEST_LOAD_PAK = 8,
};

struct FileSystemState {
    std::string homePath;
    std::string libPath;
    std::vector<FS::PakInfo> availablePaks;
    std::vector<FS::LoadedPakInfo> loadedPaks;
    FS::PakPath::FileMap fileMap;
};

using Timestamp = std::optional<int64_t>;                 // seconds since the epoch; nothing on failure
using FileList = std::optional<std::vector<std::string>>; // directories end in "/"; nothing on failure

using FileSystemStateMsg = Sync<MAJOR_FILE_SYSTEM, FS_REQUEST_STATE, Reply<FileSystemState>>;
// (path) -> (exists)
using HomeFileExistsMsg = Sync<MAJOR_FILE_SYSTEM, FS_REQUEST_FILE_EXISTS, Reply<bool>, std::string>;
// (path)
using HomeTimestampMsg = Sync<MAJOR_FILE_SYSTEM, FS_REQUEST_TIMESTAMP, Reply<Timestamp>, std::string>;
// (destination, source) -> (success)
using HomeMoveFileMsg = Sync<MAJOR_FILE_SYSTEM, FS_REQUEST_MOVE_FILE, Reply<bool>, std::string, std::string>;
// (path) -> (success)
using HomeDeleteFileMsg = Sync<MAJOR_FILE_SYSTEM, FS_REQUEST_DELETE_FILE, Reply<bool>, std::string>;
// (directory)
using HomeListFilesMsg = Sync<MAJOR_FILE_SYSTEM, FS_REQUEST_LIST_FILES, Reply<FileList>, std::string>;
using HomeListFilesRecursiveMsg =
    Sync<MAJOR_FILE_SYSTEM, FS_REQUEST_LIST_FILES_RECURSIVE, Reply<FileList>, std::string>;
// (index of a loaded directory package, path inside it)
using PakTimestampMsg = Sync<MAJOR_FILE_SYSTEM, FS_REQUEST_PAK_TIMESTAMP, Reply<Timestamp>, uint32_t, std::string>;
// (index of an available package, expected checksum, path prefix); the state shows whether it worked
using LoadAvailablePakMsg =
    Sync<MAJOR_FILE_SYSTEM, FS_REQUEST_LOAD_PAK, Reply<>, uint32_t, std::optional<uint32_t>, std::string>;

} // namespace VM

template <>
struct Util::SerializeTraits<VM::FileSystemState>
    : Util::SerializeMembers<VM::FileSystemState, &VM::FileSystemState::homePath, &VM::FileSystemState::libPath,
                             &VM::FileSystemState::availablePaks, &VM::FileSystemState::loadedPaks,
                             &VM::FileSystemState::fileMap> {
};
