// Starting and stopping the renderer, the audio system and the client game module.
#include "client/hunk_users.h"

#include "audio/audio.h"
#include "client/cgame/host.h"
#include "client/client.h"
#include "client/console/console.h"
#include "client/console/cvars.h"
#include "client/demo/demo.h"
#include "client/download/http.h"
#include "client/services.h"
#include "client/state.h"
#include "client/video/capture.h"
#include "core/clock.h"
#include "core/command/legacy_command.h"
#include "core/common.h"
#include "core/error.h"
#include "core/log/log.h"
#include "filesystem/start_guard.h"
#include "platform/platform.h"
#include "renderer/public/refimport.h"
#include "server/collision/collision_map.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

refexport_t re;

namespace {

bool heapTrimPending = false;

// The renderer warns about a null and goes on without the image.
void* CL_RefMalloc(int size)
{
    return std::calloc(std::max(size, 1), 1);
}

void Z_Free(void* block)
{
    std::free(block);
}

// The renderer frees each of its blocks itself.
void CL_RefTagFree() {}

constexpr refimport_t rendererServices = {
    .Milliseconds = Sys::Milliseconds,
    .Com_RealTime = Com_RealTime,
    .Hunk_Alloc = Hunk_Alloc,
    .Hunk_AllocateTempMemory = Hunk_AllocateTempMemory,
    .Hunk_FreeTempMemory = Hunk_FreeTempMemory,
    .CL_RefMalloc = CL_RefMalloc,
    .Z_Free = Z_Free,
    .CL_RefTagFree = CL_RefTagFree,
    .Cvar_Get = Cvar_Get,
    .Cvar_Set = Cvar_Set,
    .Cmd_AddCommand = Cmd_AddCommand,
    .Cmd_RemoveCommand = Cmd_RemoveCommand,
    .Cmd_Argc = Cmd_Argc,
    .Cmd_Argv = Cmd_Argv,
    .Cvar_VariableIntegerValue = Cvar_VariableIntegerValue,
    .FS_ReadFile = [](const char* path, void** buffer) { return FS_ReadFile(path, buffer); },
    .FS_FreeFile = FS_FreeFile,
    .FS_ListFiles = [](const char* directory, const char* extension,
                       int* count) { return FS_ListFiles(directory, extension, count); },
    .FS_FreeFileList = FS_FreeFileList,
    .FS_WriteFile = [](const char* path, const void* data, int length) { FS_WriteFile(path, data, length); },
    .FS_FileExists = [](const char* path) { return FS_FileExists(path); },
    .CL_VideoRecording = CL_VideoRecording,
    .CL_WriteAVIVideoFrame = CL_WriteAVIVideoFrame,
    .IN_Init = IN_Init,
    .IN_Shutdown = IN_Shutdown,
    .IN_Restart = IN_Restart,
};

// With scaling, "cl_consoleFontSize" is the size on a screen 1080 pixels high.
int ConsoleFontSize()
{
    constexpr int PIXELS_PER_STEP = 90;
    constexpr int REFERENCE_STEPS = 12;
    // Scaled all the way down, a 640 by 480 screen would get a font 6 pixels high, which nobody can read.
    constexpr int MIN_SCALED_SIZE = 10;
    const int size = cl_consoleFontSize->integer;
    if (!cl_consoleFontScaling->integer) {
        return size;
    }
    const int64_t steps = std::min(cls.glconfig.windowWidth, cls.glconfig.windowHeight) / PIXELS_PER_STEP;
    return std::max(static_cast<int>(steps * size / REFERENCE_STEPS), std::min(size, MIN_SCALED_SIZE));
}

fontInfo_t* LoadConsoleFont()
{
    const std::string& name = cl_consoleFont->string;
    if (name.empty()) {
        return nullptr;
    }
    if (!FS_FOpenFileRead(name, nullptr)) {
        Log::Warn("Font file '%s' not found", name);
        return nullptr;
    }
    return re.RE_RegisterFont(name.c_str(), nullptr, ConsoleFontSize());
}

void RegisterConsoleMedia()
{
    Con_CreateFontCvars();
    cls.charGridShader = re.RE_RegisterShader("gfx/2d/bigchars", RSF_DEFAULT);
    cls.consoleFont = LoadConsoleFont();
    cls.useCharGrid = !cls.consoleFont;
    cls.whiteShader = re.RE_RegisterShader("white", RSF_NOMIP);
    cls.consoleShader = re.RE_RegisterShader("console", RSF_DEFAULT);

    // A first guess, until the console is laid out.
    constexpr int TYPICAL_ADVANCE = 8;
    constexpr int MARGIN_COLUMNS = 2;
    Con_SetFieldWidth(cls.glconfig.windowWidth / TYPICAL_ADVANCE - MARGIN_COLUMNS);
}

void StartRenderer()
{
    Log::Notice("Calling GetRefAPI…");
    Log::Debug("GetRefAPI()");
    re = *GetRefAPI(REF_API_VERSION, &rendererServices);
    if (!re.RE_BeginRegistration(&cls.glconfig, &cls.glconfig2)) {
        CL_ShutdownRef();
        Sys::Error("Couldn't load a renderer");
    }
    RegisterConsoleMedia();
    cls.rendererStarted = true;
}

// Only the machine fails here: no output device, or none that takes a context. What a package sets can at most name
// a device that does not open, and the default one is tried after it. So a start that ends here costs no package.
void StartAudio()
{
    if (!Audio::Init()) {
        FS::StartGuard::Withdraw();
        Sys::Error("Couldn't initialize the audio subsystem.");
    }
}

void StopRenderer(bool destroyWindow)
{
    cls.rendererStarted = false;
    cls.uiStarted = false;
    cls.consoleFont = nullptr;
    if (re.RE_Shutdown) {
        re.RE_UnregisterFont(nullptr);
        re.RE_Shutdown(destroyWindow);
    }
}

// Whatever feeds the renderer has to end before it does.
void StopRendererUsers()
{
    CL_EndVideoCapture();
    Audio::StopAllSounds();
    CL_ShutdownCGame();
}

} // namespace

void CL_StartHunkUsers()
{
    if (!CL_IsRunning()) {
        return;
    }
    Cvar::SetLatchedValues();
    if (!cls.rendererStarted) {
        StartRenderer();
    }
    StartAudio();
    cls.uiStarted = true;
    if (!cgvm.IsRunning()) {
        cgvm.Start();
        cgvm.CGameRocketInit();
        // The holes that each level and restart leave in the heap would otherwise stay resident and add up.
        Platform::TrimHeap();
        heapTrimPending = true;
    }
}

// The driver lets go of the previous renderer's vertex stream (16 MB) only at the first draw, after the trim above.
void CL_TrimHeapAfterStart()
{
    if (heapTrimPending) {
        heapTrimPending = false;
        Platform::TrimHeap();
    }
}

void CL_ShutdownAll()
{
    DL_Shutdown();
    StopRendererUsers();
    StopRenderer(false);
    CL_StopRecord();
    if (!com_sv_running->integer) {
        CM_ClearMap();
    }
    Hunk_Clear();
}

void CL_ShutdownRef()
{
    StopRenderer(true);
    re = {};
}

void CL_Vid_Restart_f()
{
    if (!CL_IsRunning()) {
        return;
    }
    StopRendererUsers();
    CL_ShutdownRef();
    Hunk_Clear();
    CL_StartHunkUsers();
    // Not while downloading: the game is loaded once the packages it needs have arrived, which ends the download.
    if (cls.state >= CONNSTATE_LOADING) {
        cls.cgameStarted = true;
        CL_InitCGame();
    }
}

void CL_Snd_Restart_f()
{
    Audio::Shutdown();
    StartAudio();
    // The module has to register its sounds again.
    if (cls.cgameStarted) {
        CL_Vid_Restart_f();
    }
}
