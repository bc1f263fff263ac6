// Files behind small integer handles, shared by the engine and the game modules, and whole-file operations on them.
//
// A path is looked up in the loaded packages first and then in the home path; writing always goes to the home path.
// Handle 0 means "none". Using a handle that is not open drops. Handles are opened and closed on the main thread.

#pragma once

#include <cstdint>
#include <string_view>

namespace FS {
enum class bulk_t; // filesystem/free_space.h
}

using fileHandle_t = int;
constexpr int MAX_FILE_HANDLES = 64;

// A game module's handles carry its id as their owner.
constexpr int FS_OWNER_ENGINE = 0;

// The values of both enumerations come from game modules.
enum class fsOrigin_t : int32_t { FS_SEEK_CUR = 0, FS_SEEK_END = 1, FS_SEEK_SET = 2 };

enum class fsMode_t : int32_t {
    FS_READ = 0,
    FS_WRITE = 1,
    FS_APPEND = 2,
    FS_APPEND_SYNC = 3, // flushes after every write
    FS_WRITE_VIA_TEMPORARY = 6,
};

// Returns the length, or -1 and handle 0. With a null handle it only tests existence and returns 1 or 0.
int FS_FOpenFileRead(std::string_view path, fileHandle_t* handle);

// Opens in the home path only. Returns the length, or -1 and handle 0.
int FS_SV_FOpenFileRead(std::string_view path, fileHandle_t* handle);

// Both return 0 on failure. A file written via a temporary replaces its target when it is closed, and only if every
// write succeeded.
fileHandle_t FS_FOpenFileWrite(std::string_view path);
fileHandle_t FS_FOpenFileWrite_internal(std::string_view path, bool viaTemporary);

// A file of bulk data: while the home path's file system is down to its reserve (filesystem/free_space.h) the open
// fails, and so does each write that would go into the reserve, losing data as a failed write does.
fileHandle_t FS_FOpenFileWrite(std::string_view path, FS::bulk_t writer);
fileHandle_t FS_FOpenFileWrite_internal(std::string_view path, bool viaTemporary, FS::bulk_t writer);
// The temporary file of a write that its writer moves into place itself, made anew as those of a write via a temporary
// are: a link left at its name is replaced, never written through.
fileHandle_t FS_FOpenTemporaryFileWrite(std::string_view path, FS::bulk_t writer);

// The open of the game modules, whose home-path files lie in "game". Returns -1 on failure, else the length for
// FS_READ and 0 for the other modes. With a null handle FS_READ only tests existence, and the other modes fail. The
// files that a module writes are bulk data.
int FS_Game_FOpenFileByMode(std::string_view path, fileHandle_t* handle, fsMode_t mode);

// 0, or -1 when data was lost. The handle is closed either way; handle 0 is ignored.
int FS_FCloseFile(fileHandle_t handle);

void FS_SetOwner(fileHandle_t handle, int owner);
int FS_GetOwner(fileHandle_t handle);
void FS_CloseAllForOwner(int owner);

// Both return the count of bytes, 0 on failure.
int FS_Read(void* buffer, int length, fileHandle_t handle);
int FS_Write(const void* buffer, int length, fileHandle_t handle);

// Formats as the C library does; writes at most 4095 characters.
[[gnu::format(printf, 2, 3)]] void FS_Printf(fileHandle_t handle, const char* format, ...);

// 0 or -1.
int FS_Seek(fileHandle_t handle, long offset, fsOrigin_t origin);
int64_t FS_FTell(fileHandle_t handle);

// 0 when it cannot be determined.
int64_t FS_FileLength(fileHandle_t handle);

// Returns the length and a buffer with a 0 byte after the content, to be released with FS_FreeFile; or -1 and null.
// With a null buffer it only finds the length.
int FS_ReadFile(std::string_view path, void** buffer);
void FS_FreeFile(void* buffer);

// Both log a failure and return false. FS_WriteFile uses no handle, so any thread may call it.
bool FS_WriteFile(std::string_view path, const void* buffer, int length);
bool FS_Rename(std::string_view from, std::string_view to);

bool FS_FileExists(std::string_view path);

// The names in a directory of the packages and then of the home path that end in extension (null: all files; "/": the
// sub-directories). The list ends with a null entry and is released with FS_FreeFileList.
char** FS_ListFiles(std::string_view directory, const char* extension, int* count);
void FS_FreeFileList(char** list);
