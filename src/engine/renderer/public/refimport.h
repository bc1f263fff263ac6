// The services that the engine lends to the renderer.
#pragma once

#include "core/hunk.h"

struct cvar_t;
struct mvtime_t;

// Each slot holds the engine function of its name. The render thread may use the clock, the heap, FS_WriteFile and the
// video slots; the rest belongs to the main thread.
struct refimport_t {
    int (*Milliseconds)();
    int64_t (*Com_RealTime)(mvtime_t* time);

    // Zero-filled and never null; lasts until the engine clears the hunk, after RE_Shutdown.
    void* (*Hunk_Alloc)(int64_t size, ha_pref preference);
    void* (*Hunk_AllocateTempMemory)(int64_t size);
    void (*Hunk_FreeTempMemory)(void* block);

    void* (*CL_RefMalloc)(int size); // zero-filled; null when there is not so much memory
    void (*Z_Free)(void* block);
    void (*CL_RefTagFree)();

    cvar_t* (*Cvar_Get)(const char* name, const char* defaultValue, int flags);
    void (*Cvar_Set)(const char* name, const char* value);

    void (*Cmd_AddCommand)(const char* name, void (*function)());
    void (*Cmd_RemoveCommand)(const char* name);
    int (*Cmd_Argc)();
    const char* (*Cmd_Argv)(int index);

    int (*Cvar_VariableIntegerValue)(const char* name);

    // Returns the length of the buffer, which a zero byte follows; or -1 and a null buffer.
    int (*FS_ReadFile)(const char* path, void** buffer);
    void (*FS_FreeFile)(void* buffer);
    char** (*FS_ListFiles)(const char* directory, const char* extension, int* count);
    void (*FS_FreeFileList)(char** list);
    void (*FS_WriteFile)(const char* path, const void* data, int length); // below the home path
    bool (*FS_FileExists)(const char* path);                              // below the home path

    bool (*CL_VideoRecording)();
    void (*CL_WriteAVIVideoFrame)(const unsigned char* data, int size);

    void (*IN_Init)(void* window);
    void (*IN_Shutdown)();
    void (*IN_Restart)();
};
