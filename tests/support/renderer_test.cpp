// Stands in for the client: lends the renderer the engine's services, and starts, drives and stops it.
#include "support/renderer_test.h"

#include "core/clock.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/cvar/legacy_cvar.h"
#include "core/cvar/registry.h"
#include "core/text/strings.h"
#include "filesystem/game_paks.h"
#include "filesystem/handles.h"
#include "renderer/public/refimport.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/window_system.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_shader/registry.h"
#include "support/drop.h"
#include "support/gl_driver.h"
#include "support/window_capture.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace Support {
namespace {

// Runs the real renderer inside the test: Services lends it the engine's functions, and the table
// that GetRefAPI returns is what the fixture's methods call. The services are plain function
// pointers that can capture nothing, so they reach the running test's RendererHost through this
// pointer, which the constructor sets. A test adds files and sets cvars, then starts, draws and
// reads the window; the destructor stops the renderer and puts the cvars back. OpenGL errors
// arrive by two ways, the engine's log and Mesa's own log file, and TakeGLErrors joins them.
RendererHost* currentHost;

refimport_t Services()
{
    // CL_RefMalloc returns zeroed memory and pairs with Z_Free. CL_RefTagFree releases nothing, so
    // each such block lives until it is freed by itself.
    return {
        .Milliseconds = Sys::Milliseconds,
        .Com_RealTime = Com_RealTime,
        .Hunk_Alloc = Hunk_Alloc,
        .Hunk_AllocateTempMemory = Hunk_AllocateTempMemory,
        .Hunk_FreeTempMemory = Hunk_FreeTempMemory,
        .CL_RefMalloc = [](int size) { return std::calloc(size, 1); },
        .Z_Free = std::free,
        .CL_RefTagFree = [] {},
        .Cvar_Get = Cvar_Get,
        .Cvar_Set = Cvar_Set,
        .Cmd_AddCommand = Cmd_AddCommand,
        .Cmd_RemoveCommand = Cmd_RemoveCommand,
        .Cmd_Argc = Cmd_Argc,
        .Cmd_Argv = Cmd_Argv,
        .Cvar_VariableIntegerValue = Cvar_VariableIntegerValue,
        .FS_ReadFile = [](const char* path, void** buffer) { return FS_ReadFile(path, buffer); },
        .FS_FreeFile = FS_FreeFile,
        .FS_ListFiles = [](const char* path, const char* suffix,
                           int* count) { return FS_ListFiles(path, suffix, count); },
        .FS_FreeFileList = FS_FreeFileList,
        .FS_WriteFile = [](const char* path, const void* data, int length) { FS_WriteFile(path, data, length); },
        .FS_FileExists = [](const char* path) { return FS_FileExists(path); },
        .CL_VideoRecording = [] { return currentHost->recordingVideo; },
        .CL_WriteAVIVideoFrame = [](const unsigned char* data,
                                    int size) { currentHost->videoFrames.emplace_back(data, data + size); },
        .IN_Init = [](void*) { currentHost->inputRunning = true; },
        .IN_Shutdown = [] { currentHost->inputRunning = false; },
        .IN_Restart = [] { ++currentHost->inputRestarts; },
    };
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Mesa reads these once in a process, so each version takes a run of its own.
void LimitMesaTo(const std::string& version)
{
    setenv("MESA_GL_VERSION_OVERRIDE", version.c_str(), true);
    setenv("MESA_GLSL_VERSION_OVERRIDE", version == "2.1" ? "120" : "150", true);
}

// Where Mesa explains each OpenGL error, whether or not the renderer asks for it.
const ScratchDirectory& MesaLogDirectory()
{
    // Static, because the driver outlives a single test and goes on writing to the same file. The
    // directory is removed when the process ends.
    static const ScratchDirectory directory;
    return directory;
}
constexpr const char* MESA_LOG = "mesa.log";

std::string PictureName(int frame)
{
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    std::string name = Str::Format("%s.%s_%d.png", test.test_suite_name(), test.name(), frame);
    // Parameterised tests have slashes in their names, which would read as directories: frame 0 of
    // "All/MyTest.Draws/3" becomes "All-MyTest.Draws-3_0.png".
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

// Only a scene clears the window, and only its own viewport.
struct ClearWindowCommand final : RenderCommand {
    const RenderCommand* ExecuteSelf() const override
    {
        // glClear obeys the scissor and the colour mask, so the one is widened to the window and
        // the other lifted first. The scissor is copied beforehand and put back, so that the
        // commands queued after this one find it as it was.
        const glm::ivec4 scissor = glState.scissor;
        GL_SetScissor(0, 0, glConfig.windowWidth, glConfig.windowHeight);
        GL_State(glState.stateWord & ~GLS_NO_COLOR);
        GL_SetClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GL_SetScissor(scissor.x, scissor.y, scissor.z, scissor.w);
        return CommandAfter(this);
    }
};

} // namespace

// Listens in a slot of its own, so that a test may take the text of `log` without hiding an error.
class RendererTest::ErrorWatch : private Log::Target {
public:
    ErrorWatch() : previous(Log::RegisterTarget(Log::TargetSlot::GraphicalConsole, this)) {}
    ~ErrorWatch() override { Log::RegisterTarget(Log::TargetSlot::GraphicalConsole, previous); }

    std::string Take()
    {
        const std::lock_guard lock(mutex);
        return std::exchange(errors, "");
    }

private:
    bool Process(const std::vector<Log::Event>& events) override
    {
        const std::lock_guard lock(mutex);
        for (const Log::Event& event : events) {
            // The renderer's own report only: a warning may quote the words, as in a file name a package chose.
            if (event.text.starts_with("^3Warn: OpenGL error ")) {
                errors += event.text + '\n';
            }
        }
        return true;
    }

    std::mutex mutex;
    std::string errors;
    // Declared last, so that the mutex and the text exist by the time its initialiser registers
    // this object and events can arrive.
    Log::Target* previous;
};

RendererTest::RendererTest() : errorWatch(std::make_unique<ErrorWatch>())
{
    currentHost = &host;
    // Mesa takes these from the environment, so they have to be set before a window loads the
    // driver.
    setenv("MESA_DEBUG", "1", true);
    setenv("MESA_LOG_FILE", MesaLogDirectory().Path(MESA_LOG).c_str(), true);
    if (const std::string version = Environment("HALVANE_TEST_GL"); !version.empty()) {
        LimitMesaTo(version);
        Set("r_glProfile", version == "2.1" ? "compat" : "core");
    }

    SetCheatMode(true);
    Set("r_fullscreen", "0");
    // Mode -1 makes the renderer take the custom width and height below.
    Set("r_mode", "-1");
    Set("r_customwidth", std::to_string(WIDTH));
    Set("r_customheight", std::to_string(HEIGHT));
    Set("r_lazyShaders", "2");
    Hunk_Init();
}

RendererTest::~RendererTest()
{
    // The renderer goes first, while the members its services write to still exist and before its
    // cvars change under it.
    Stop();
    RestoreCvars();
}

void RendererTest::AddFiles(const std::vector<PakFile>& files)
{
    fs.LoadPak(Str::Format("test%d", ++packageCount), files);
}

void RendererTest::Set(const std::string& name, const std::string& value)
{
    // Only the first call for a name records anything: setting "1" and then "2" still restores
    // what was there before the "1". A cvar with no flags is recorded as having had no value.
    originalCvars.try_emplace(name, Cvar::GetFlags(name) ? std::optional(Cvar::GetValue(name)) : std::nullopt);
    // As the player, who alone sets some of them, and may set any below the floors that hold for others.
    const Cmd::PlayerScope player(Cmd::PlayerOrigin::TYPED);
    Cvar_Set(name, value);
}

void RendererTest::RestoreCvars()
{
    const Cmd::PlayerScope player(Cmd::PlayerOrigin::TYPED);
    // A cvar without a recorded value may have been registered by the renderer since; it then
    // returns to its default, and any other is set to the empty text. The latched values are
    // applied last, so that the next test does not inherit a pending one.
    for (const auto& [name, original] : originalCvars) {
        if (!original && Cvar::IsEngineCvar(name)) {
            Cvar_Reset(name);
        } else {
            Cvar_Set(name, original.value_or(""));
        }
    }
    Cvar::SetLatchedValues();
}

bool RendererTest::TryStart()
{
    if (!std::exchange(basePackageLoaded, true)) {
        fs.AddBuiltPaks();
        FS_LoadBasePak();
    }
    // Latched settings have to take effect before the renderer reads them in RE_BeginRegistration.
    Cvar::SetLatchedValues();

    const refimport_t services = Services();
    // The table stays filled in even when registration fails, so that the destructor's Stop still
    // shuts down what had begun.
    re = *GetRefAPI(REF_API_VERSION, &services);
    if (!re.RE_BeginRegistration(&config, &config2)) {
        return false;
    }
    KeepGLDriverLoaded();
    re.RE_SetColor(Color::White);
    return true;
}

void RendererTest::Start()
{
    if (!TryStart()) {
        throw std::runtime_error("the renderer did not start (is there a display?):\n" + log.Text());
    }
}

void RendererTest::Stop(bool destroyWindow)
{
    // An empty table means that nothing was started or that the window is already gone, so Stop
    // may be called again, and Restart may be the first start.
    if (!re.RE_Shutdown) {
        return;
    }
    // Checking runs the commands still queued, so it must come before the shutdown. A drop raised
    // there becomes a failed expectation, and the shutdown still goes ahead. The later check takes
    // what the shutdown itself reported.
    EXPECT_EQ(DropMessage([this] { ExpectNoGLErrors(); }), "");
    re.RE_UnregisterFont(nullptr);
    re.RE_Shutdown(destroyWindow);
    ExpectNoGLErrors();
    Hunk_Clear();
    // When the window is kept, so is the table, and a later Stop can still close it.
    if (destroyWindow) {
        re = {};
    }
}

void RendererTest::Restart(bool destroyWindow)
{
    Stop(destroyWindow);
    Start();
}

Picture RendererTest::Draw(const std::function<void()>& draw)
{
    re.RE_BeginFrame();
    // Queued ahead of whatever `draw` adds, since commands run in the order in which they were
    // queued.
    AllocateRenderCommand<ClearWindowCommand>();
    draw();
    re.RE_EndFrame(nullptr, nullptr);
    return ReadWindow();
}

Picture RendererTest::ReadWindow()
{
    // Queued commands may not have reached the window yet, and the capture would show an older
    // state.
    R_FinishPendingCommands();
    const Picture picture = CaptureWindow(static_cast<SDL_Window*>(GLimp_Window()));
    if (const std::string directory = Environment("HALVANE_TEST_PICTURES"); !directory.empty()) {
        picture.SavePng(directory + '/' + PictureName(frameCount++));
    }
    return picture;
}

std::string RendererTest::Execute(const std::string& command)
{
    // Remembers a position instead of taking the text, so that the test can still find earlier
    // lines in `log`.
    const size_t start = log.Text().size();
    Cmd::ExecuteCommand(command);
    return log.Text().substr(start);
}

int RendererTest::Material(const std::string& name, RegisterShaderFlags_t flags)
{
    return re.RE_RegisterShader(name.c_str(), flags);
}

void RendererTest::FillWindow(int material)
{
    // The size comes from `config`, which RE_BeginRegistration fills in, so the renderer must have
    // been started.
    re.RE_StretchPic(0, 0, static_cast<float>(config.windowWidth), static_cast<float>(config.windowHeight), 0, 0, 1, 1,
                     material);
}

std::string RendererTest::TakeGLErrors()
{
    // Without a running renderer there is nothing to finish or to ask for errors. The check
    // reports through the log, so the watch is emptied only afterwards.
    if (tr.registered) {
        R_FinishPendingCommands();
        GL_CheckErrors_(__FILE__, __LINE__);
    }
    std::string errors = errorWatch->Take();

    // Mesa keeps writing at its old position, behind a gap of zeros.
    const std::string mesaLog = MesaLogDirectory().Read(MESA_LOG);
    MesaLogDirectory().Write(MESA_LOG, "");
    // Whatever precedes the first user error is dropped, the zeros included; all that follows it
    // is kept.
    if (const size_t first = mesaLog.find("Mesa: User error"); first != std::string::npos) {
        errors += mesaLog.substr(first);
    }
    return errors;
}

void RendererTest::ExpectNoGLErrors()
{
    EXPECT_EQ(TakeGLErrors(), "");
}

} // namespace Support
