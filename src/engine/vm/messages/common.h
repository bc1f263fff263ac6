// The messages that every module shares with the engine: majors 1 to 5. Major 6 is in file_system.h, the field table
// in netcode.h; majors 0 and 7 belong to the hosts.
#pragma once

#include "vm/ipc/message.h"
#include "vm/ipc/shared_memory.h"

#include <string>
#include <utility>
#include <vector>

namespace VM {

// A module's first message is this number alone, without an id.
constexpr uint32_t ABI_VERSION = 3;

enum Major : uint16_t {
    MAJOR_GAME = 0,
    MAJOR_LEGACY = 1,
    MAJOR_MISC = 2,
    MAJOR_COMMAND = 3,
    MAJOR_CVAR = 4,
    MAJOR_LOG = 5,
    MAJOR_FILE_SYSTEM = 6,
    MAJOR_COMMAND_BUFFER = 7,
};

// Shorthands for IPC::Message, and for an IPC::SyncMessage written as `Sync<MAJOR, MINOR, Reply<Values...>, Args...>`.
template <uint16_t MajorNumber, uint16_t MinorNumber, typename... Arguments>
using Async = IPC::Message<IPC::Id<MajorNumber, MinorNumber>, Arguments...>;
template <uint16_t MajorNumber, uint16_t MinorNumber, typename Answer, typename... Arguments>
using Sync = IPC::SyncMessage<Async<MajorNumber, MinorNumber, Arguments...>, Answer>;
using IPC::Reply;

// ---- Module to engine: fatal errors, console text, files by handle, packages

enum LegacyRequest : uint16_t {
    LEGACY_ERROR = 0,
    LEGACY_CONSOLE_COMMAND = 1,
    LEGACY_OPEN_FILE = 2,
    LEGACY_READ_FILE = 3,
    LEGACY_WRITE_FILE = 4,
    LEGACY_SEEK_FILE = 5,
    LEGACY_TELL_FILE = 6,
    LEGACY_FILE_LENGTH = 7,
    LEGACY_RENAME_FILE = 8,
    LEGACY_CLOSE_FILE = 9,
    LEGACY_LIST_FILES = 10,
    LEGACY_LIST_FILES_RECURSIVE = 11,
    LEGACY_FIND_PAK = 12,
    LEGACY_LOAD_PAK = 13,
    LEGACY_LOAD_MAP_METADATA = 14,
};

// (text); the engine drops instead of answering
using ErrorMsg = Sync<MAJOR_LEGACY, LEGACY_ERROR, Reply<>, std::string>;
// (text for the end of the command buffer)
using ConsoleCommandMsg = Async<MAJOR_LEGACY, LEGACY_CONSOLE_COMMAND, std::string>;
// (name, want a handle, mode) -> (result, handle)
using OpenFileMsg = Sync<MAJOR_LEGACY, LEGACY_OPEN_FILE, Reply<int, int>, std::string, bool, int>;
// (handle, length) -> (data, result)
using ReadFileMsg = Sync<MAJOR_LEGACY, LEGACY_READ_FILE, Reply<std::string, int>, int, int>;
// (handle, data) -> (result)
using WriteFileMsg = Sync<MAJOR_LEGACY, LEGACY_WRITE_FILE, Reply<int>, int, std::string>;
// (handle, offset, origin) -> (result)
using SeekFileMsg = Sync<MAJOR_LEGACY, LEGACY_SEEK_FILE, Reply<int>, int, int, int>;
// (handle) -> (position)
using TellFileMsg = Sync<MAJOR_LEGACY, LEGACY_TELL_FILE, Reply<int>, int>;
// (handle) -> (length)
using FileLengthMsg = Sync<MAJOR_LEGACY, LEGACY_FILE_LENGTH, Reply<int>, int>;
// (from, to), both starting with "game/"
using RenameFileMsg = Async<MAJOR_LEGACY, LEGACY_RENAME_FILE, std::string, std::string>;
// (handle)
using CloseFileMsg = Async<MAJOR_LEGACY, LEGACY_CLOSE_FILE, int>;
// (path, extension, size) -> (count, the names, each ended by a zero, padded to `size` bytes)
using ListFilesMsg = Sync<MAJOR_LEGACY, LEGACY_LIST_FILES, Reply<int, std::string>, std::string, std::string, int>;
using ListFilesRecursiveMsg =
    Sync<MAJOR_LEGACY, LEGACY_LIST_FILES_RECURSIVE, Reply<int, std::string>, std::string, std::string, int>;
// (name) -> (found)
using FindPakMsg = Sync<MAJOR_LEGACY, LEGACY_FIND_PAK, Reply<bool>, std::string>;
// (name, path prefix) -> (loaded)
using LoadPakMsg = Sync<MAJOR_LEGACY, LEGACY_LOAD_PAK, Reply<bool>, std::string, std::string>;
using LoadMapMetadataMsg = Sync<MAJOR_LEGACY, LEGACY_LOAD_MAP_METADATA, Reply<>>;

// ---- Module to engine: shared memory and crash dumps

enum MiscRequest : uint16_t {
    MISC_CREATE_SHARED_MEMORY = 0,
    MISC_CRASH_DUMP = 1,
};

// (size) -> (region)
using CreateSharedMemoryMsg = Sync<MAJOR_MISC, MISC_CREATE_SHARED_MEMORY, Reply<IPC::SharedMemory>, uint32_t>;
// (dump)
using CrashDumpMsg = Sync<MAJOR_MISC, MISC_CRASH_DUMP, Reply<>, std::vector<uint8_t>>;

// ---- Module to engine: commands

enum CommandRequest : uint16_t {
    COMMAND_ADD = 0,
    COMMAND_REMOVE = 1,
    COMMAND_PRINT = 2,
    COMMAND_EXECUTE_AFTER = 3,
};

// (name, description)
using AddCommandMsg = Async<MAJOR_COMMAND, COMMAND_ADD, std::string, std::string>;
// (name)
using RemoveCommandMsg = Async<MAJOR_COMMAND, COMMAND_REMOVE, std::string>;
// (text for whoever issued the running command)
using EnvPrintMsg = Async<MAJOR_COMMAND, COMMAND_PRINT, std::string>;
// (text, expand cvars)
using EnvExecuteAfterMsg = Async<MAJOR_COMMAND, COMMAND_EXECUTE_AFTER, std::string, bool>;

// ---- Module to engine: cvars

enum CvarRequest : uint16_t {
    CVAR_REQUEST_REGISTER = 0,
    CVAR_REQUEST_GET = 1,
    CVAR_REQUEST_SET = 2,
    CVAR_REQUEST_ADD_FLAGS = 3,
};

// (name, description, flags, default value)
using RegisterCvarMsg = Sync<MAJOR_CVAR, CVAR_REQUEST_REGISTER, Reply<>, std::string, std::string, int, std::string>;
// (name) -> (value)
using GetCvarMsg = Sync<MAJOR_CVAR, CVAR_REQUEST_GET, Reply<std::string>, std::string>;
// (name, value)
using SetCvarMsg = Sync<MAJOR_CVAR, CVAR_REQUEST_SET, Reply<>, std::string, std::string>;
// (name, flags) -> (found)
using AddCvarFlagsMsg = Sync<MAJOR_CVAR, CVAR_REQUEST_ADD_FLAGS, Reply<bool>, std::string, int>;

// ---- Module to engine: log

enum LogRequest : uint16_t {
    LOG_DISPATCH = 0,
};

// (text, mask of targets)
using DispatchLogMsg = Async<MAJOR_LOG, LOG_DISPATCH, std::string, int>;

// ---- Engine to module

enum CommandCall : uint16_t {
    COMMAND_RUN = 0,
    COMMAND_COMPLETE = 1,
};

enum CvarCall : uint16_t {
    CVAR_CALL_VALUE_CHANGED = 0,
};

using Completions = std::vector<std::pair<std::string, std::string>>; // candidate, description

// (escaped command line)
using RunCommandMsg = Sync<MAJOR_COMMAND, COMMAND_RUN, Reply<>, std::string>;
// (argument number, escaped command line, prefix) -> (completions)
using CompleteCommandMsg = Sync<MAJOR_COMMAND, COMMAND_COMPLETE, Reply<Completions>, int, std::string, std::string>;
// (name, new value) -> (accepted, description of the cvar or of the refusal)
using CvarChangedMsg = Sync<MAJOR_CVAR, CVAR_CALL_VALUE_CHANGED, Reply<bool, std::string>, std::string, std::string>;

} // namespace VM
