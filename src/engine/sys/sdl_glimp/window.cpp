// Opening the SDL window with an OpenGL context, changing it, and closing it.
#include "sys/sdl_glimp/window.h"

#include "core/command/command.h"
#include "core/cvar/rights.h"
#include "core/error.h"
#include "core/text/strings.h"
#include "filesystem/start_guard.h"
#include "renderer/tr_cmds/frame.h"
#include "renderer/tr_common/cvars/cvar_range.h"
#include "renderer/tr_common/cvars/window.h"
#include "renderer/tr_common/gl/window_system.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_init/video_modes.h"
#include "sys/sdl_glimp/icon.h"
#include "sys/sdl_glimp/modes.h"
#include "sys/sdl_glimp/render_thread.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

SDL_Window* window;
SDL_GLContext glContext;

using GLVersion = std::pair<int, int>; // major, minor
constexpr GLVersion OLDEST_CORE_VERSION{3, 2};
constexpr GLVersion OLDEST_USABLE_VERSION{2, 1};

constexpr int DEFAULT_COLOR_BITS = 24;
constexpr int DEFAULT_DEPTH_BITS = 24;

struct ContextAttempt {
    bool coreProfile;
    int colorBits;
    int channelBits;
};

// The best first.
constexpr ContextAttempt CONTEXT_ATTEMPTS[] = {{true, 24, 8}, {false, 24, 8}, {true, 16, 4}, {false, 16, 4}};

struct WindowRequest {
    int x, y;
    ModeSize size;
    Uint32 flags;
};

// Without a video driver or a display nothing can start, whatever the packages hold: a start that ends here must cost
// none of them.
void NoWindowPossible()
{
    FS::StartGuard::Withdraw();
}

bool StartVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        return true;
    }
    SDL_version version;
    SDL_GetVersion(&version);
    glConfigLog.Notice("SDL_Init( SDL_INIT_VIDEO )... ");
    glConfigLog.Notice("Using SDL Version %u.%u.%u", int{version.major}, int{version.minor}, int{version.patch});
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) < 0) {
        glConfigLog.Notice("SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) FAILED (%s)", SDL_GetError());
        return false;
    }

    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) {
        NoWindowPossible();
        Sys::Error("No video driver initialized\n");
    }
    glConfigLog.Notice("SDL using driver \"%s\"", driver);
    ri.Cvar_Set("r_sdlDriver", driver);
    return true;
}

int ChooseDisplay()
{
    const int displays = SDL_GetNumVideoDisplays();
    if (displays < 1) {
        NoWindowPossible();
        Sys::Error("SDL_GetNumVideoDisplays FAILED (%s)\n", SDL_GetError());
    }
    AssertCvarRange(r_displayIndex, 0, static_cast<float>(displays - 1), true, glConfigLog);
    return r_displayIndex->integer;
}

// When it is not, r_fullscreen is turned off.
bool AllowFullscreen()
{
    if (!ri.Cvar_VariableIntegerValue("in_nograb")) {
        return true;
    }
    glConfigLog.Notice("Fullscreen not allowed with in_nograb 1");
    // Unlike the engine's own correction, which saved a package's in_nograb over the player's full screen for good,
    // it is the setter's of in_nograb when r_fullscreen is the player's.
    Cvar::CorrectValueDerivedFrom(r_fullscreen->name, "0", "in_nograb");
    r_fullscreen->modified = false;
    return false;
}

// Unlike the configured size, the start's fallback size is not saved: the player's own stays in the player's files.
// The configured size in use, fitted to the display when others chose it, is the custom size's setter's correction;
// that of any other mode is derived from the mode, and is the mode's setter's. Unlike a mode's size recorded as the
// engine's own work, which a package's mode saved over the player's custom size for good, it is the package's then.
// A size that the cvar holds already is not set again, which would save it.
void RecordSize(const ModeSize& size, SizeRecord record, int mode)
{
    glConfig.windowWidth = size.width;
    glConfig.windowHeight = size.height;
    glConfigLog.Notice(" %d %d", size.width, size.height);
    for (const auto& [cvar, side] : {std::pair{&r_customwidth, size.width}, {&r_customheight, size.height}}) {
        const std::string text = std::to_string(side);
        if ((*cvar)->string == text && !(*cvar)->latchedString) {
            continue;
        }
        if (record == SizeRecord::ThisRunOnly) {
            R_SetCvarForThisRun(*cvar, text);
        } else {
            Cvar::CorrectValueDerivedFrom((*cvar)->name, text, mode == R_MODE_CUSTOM ? (*cvar)->name : r_mode->name);
        }
    }
}

Uint32 WindowFlags(bool fullscreen, bool noBorder)
{
    return SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (r_allowResize->integer ? SDL_WINDOW_RESIZABLE : 0) |
           (fullscreen ? SDL_WINDOW_FULLSCREEN : 0) | (noBorder ? SDL_WINDOW_BORDERLESS : 0);
}

const char* GlewVersionText()
{
    return reinterpret_cast<const char*>(glewGetString(GLEW_VERSION));
}

bool GlewSupportsCoreProfiles()
{
    constexpr int FIRST_WITH_CORE_PROFILES = 2;
    if (Str::ToInt(GlewVersionText()) >= FIRST_WITH_CORE_PROFILES) {
        return true;
    }
    glConfigLog.Warn("GLEW version < 2.0.0 doesn't support GL core profiles");
    return false;
}

bool IsWanted(const ContextAttempt& attempt, bool coreSupported)
{
    constexpr int MOST_COLOR_BITS = 31;
    const int asked = r_colorbits->integer;
    const int colorBits = asked > 0 && asked <= MOST_COLOR_BITS ? asked : DEFAULT_COLOR_BITS;
    if (attempt.colorBits > colorBits) {
        return false;
    }
    return attempt.coreProfile ? coreSupported && !Str::IsIEqual(r_glProfile->string, "compat")
                               : !Str::IsIEqual(r_glProfile->string, "core");
}

void RequestAttributes(const ContextAttempt& attempt)
{
    // SDL keeps what earlier attempts asked for, such as a debug context or an accelerated visual, and an attempt that
    // was refused for them would pass them on to the plain request that follows.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attempt.channelBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attempt.channelBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attempt.channelBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (!r_glAllowSoftware->integer) {
        SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    }

    const GLVersion asked{r_glMajorVersion->integer, r_glMinorVersion->integer};
    const GLVersion version = std::max(asked, attempt.coreProfile ? OLDEST_CORE_VERSION : OLDEST_USABLE_VERSION);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, version.first);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, version.second);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        attempt.coreProfile ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    if (r_glDebugProfile->integer) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
    }
}

// A window that gets no context is kept for the next attempt.
bool Try(const ContextAttempt& attempt, const WindowRequest& request)
{
    RequestAttributes(attempt);
    if (!window) {
        window =
            SDL_CreateWindow("Vostrel", request.x, request.y, request.size.width, request.size.height, request.flags);
        if (!window) {
            glConfigLog.Warn("SDL_CreateWindow failed: %s\n", SDL_GetError());
            return false;
        }
        GLimp_SetWindowIcon(window);
    }
    glContext = SDL_GL_CreateContext(window);
    if (!glContext) {
        glConfigLog.Warn("SDL_GL_CreateContext failed: %s\n", SDL_GetError());
    }
    return glContext != nullptr;
}

// Covers whatever the new window holds while the renderer loads.
void ShowBlankPicture()
{
    constexpr float DARK_GREY = 0.08f;
    glClearColor(DARK_GREY, DARK_GREY, DARK_GREY, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!R_DrawsToFrontBuffer()) {
        GLimp_Present();
    }
}

void RecordFormat(const ContextAttempt& attempt)
{
    glConfig.colorBitCount = attempt.colorBits;
    glConfig.depthBitCount = r_depthbits->integer ? r_depthbits->integer : DEFAULT_DEPTH_BITS;
    glConfig.stencilBitCount = r_stencilbits->integer;
    glConfig2.coreProfile = attempt.coreProfile;
    glConfigLog.Notice("Using %d Color bits, %d depth, %d stencil display.", glConfig.colorBitCount,
                       glConfig.depthBitCount, glConfig.stencilBitCount);
}

void DestroyWindow()
{
    if (glContext) {
        SDL_GL_DeleteContext(std::exchange(glContext, nullptr));
    }
    if (window) {
        SDL_DestroyWindow(std::exchange(window, nullptr));
    }
}

// The new window takes the place of an old one.
bool TryAllContexts(WindowRequest& request, bool coreSupported)
{
    if (window) {
        SDL_GetWindowPosition(window, &request.x, &request.y);
        glConfigLog.Debug("Existing window at %dx%d before being destroyed", request.x, request.y);
    }
    DestroyWindow();

    for (const ContextAttempt& attempt : CONTEXT_ATTEMPTS) {
        if (IsWanted(attempt, coreSupported) && Try(attempt, request)) {
            GLimp_ApplySwapInterval();
            ShowBlankPicture();
            RecordFormat(attempt);
            return true;
        }
    }
    return false;
}

bool CreateWindowAndContext(WindowRequest request)
{
    const bool coreSupported = GlewSupportsCoreProfiles();
    if (TryAllContexts(request, coreSupported)) {
        return true;
    }
    if (!r_ext_multisample->integer) {
        return false;
    }
    // For this run only, unlike a correction that is stored: multisampling is not asked of the context, so the setting
    // was not what the driver refused, and the player's own value stays in the player's files.
    R_SetCvarForThisRun(r_ext_multisample, "0");
    return TryAllContexts(request, coreSupported);
}

bool StartExtensionLoader()
{
    // Without GLX, as under Wayland, the loader still finds all of OpenGL itself.
    const GLenum result = glewInit();
    if (result != GLEW_OK && result != GLEW_ERROR_NO_GLX_DISPLAY) {
        // Unlike an end of the process, this leaves start-up its fallback to the plain request.
        glConfigLog.Warn("GLW_StartOpenGL() - could not load OpenGL subsystem: %s",
                         reinterpret_cast<const char*>(glewGetErrorString(result)));
        return false;
    }
    glConfigLog.Notice("Using GLEW %s", GlewVersionText());
    return true;
}

bool CheckGLVersion()
{
    // A driver that names no version counts as too old.
    GLVersion version{0, 0};
    if (const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION))) {
        std::sscanf(text, "%d.%d", &version.first, &version.second);
    }
    if (version < OLDEST_USABLE_VERSION) {
        glConfigLog.Notice("...WARNING: OpenGL too old");
        return false;
    }
    if (version < OLDEST_CORE_VERSION) {
        glConfigLog.Notice("Using enhanced (GL3) Renderer in GL 2.x mode...");
    } else {
        glConfigLog.Notice("Using enhanced (GL3) Renderer in GL 3.x mode...");
        glConfig.driverClass = GLDRV_OPENGL3;
    }
    return true;
}

} // namespace

WindowStart GLimp_StartDriverAndSetMode(int mode, bool fullscreen, bool noBorder, SizeRecord sizeRecord)
{
    if (!StartVideo()) {
        return WindowStart::Failed;
    }
    const int display = ChooseDisplay();
    const Uint32 flags = WindowFlags(fullscreen && AllowFullscreen(), noBorder);

    glConfigLog.Notice("Initializing OpenGL display");
    const Desktop desktop = GLimp_QueryDesktop(display);
    glConfigLog.Notice("...setting mode %d:", mode);
    const std::optional<ModeSize> size = GLimp_SizeOfMode(mode, desktop);
    if (!size) {
        glConfigLog.Notice(" invalid mode");
        glConfigLog.Notice("...WARNING: could not set the given mode (%d)", mode);
        return WindowStart::SizeRefused;
    }
    // Refused before any driver is asked, which would take its time and memory over it, and then perhaps refuse it.
    if (!GLimp_SizeWithinBounds(*size)) {
        glConfigLog.Warn("...WARNING: a window of %d by %d is too large: at most %d pixels a side and %d in all",
                         size->width, size->height, MAX_WINDOW_SIDE, MAX_WINDOW_AREA);
        return WindowStart::SizeRefused;
    }
    RecordSize(*size, sizeRecord, mode);

    const int position = static_cast<int>(r_centerWindow->integer ? SDL_WINDOWPOS_CENTERED_DISPLAY(display)
                                                                  : SDL_WINDOWPOS_UNDEFINED_DISPLAY(display));
    // Unlike an end of the process at the extension loader, a request that gets no window or no context leaves
    // start-up its fallback to the plain request, which a package's settings or the player's own cannot refuse.
    if (!CreateWindowAndContext({position, position, *size, flags})) {
        glConfigLog.Warn("...WARNING: could not open a window with an OpenGL context");
        return WindowStart::Failed;
    }
    if (!StartExtensionLoader() || !CheckGLVersion()) {
        return WindowStart::Failed;
    }
    GLimp_PublishAvailableModes(window, desktop);
    glConfigLog.Notice("GL_RENDERER: %s", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return WindowStart::Opened;
}

void GLimp_Shutdown()
{
    GLimp_ShutdownRenderThread();
    DestroyWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void* GLimp_Window()
{
    return window;
}

void GLimp_SetContextCurrent(bool current)
{
    SDL_GL_MakeCurrent(window, current ? glContext : nullptr);
}

bool GLimp_HoldsContext()
{
    return glContext && SDL_GL_GetCurrentContext() == glContext;
}

void GLimp_Present()
{
    SDL_GL_SwapWindow(window);
}

void GLimp_ApplySwapInterval()
{
    SDL_GL_SetSwapInterval(r_swapInterval->integer);
}

void GLimp_ApplyFullscreen()
{
    const bool wanted = r_fullscreen->integer && AllowFullscreen();
    const bool fullscreen = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
    if (wanted == fullscreen) {
        return;
    }
    if (SDL_SetWindowFullscreen(window, wanted ? SDL_WINDOW_FULLSCREEN : 0) < 0) {
        Cmd::BufferCommandText("vid_restart");
    }
    ri.IN_Restart();
}

void GLimp_ApplyBorder()
{
    SDL_SetWindowBordered(window, r_noBorder->integer ? SDL_FALSE : SDL_TRUE);
}

void GLimp_Minimize()
{
    if (window) {
        SDL_MinimizeWindow(window);
    }
}
