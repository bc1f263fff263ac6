// Bringing the renderer from nothing to where resources can be registered and frames drawn.
#include "renderer/tr_init/lifecycle.h"

#include "core/cvar/rights.h"
#include "core/text/strings.h"
#include "filesystem/start_guard.h"
#include "renderer/tr_animation/registry.h"
#include "renderer/tr_cmds/vis_tests.h"
#include "renderer/tr_common/batch/batch.h"
#include "renderer/tr_common/cvars/cvar_range.h"
#include "renderer/tr_common/cvars/extensions.h"
#include "renderer/tr_common/cvars/frame.h"
#include "renderer/tr_common/cvars/registration.h"
#include "renderer/tr_common/cvars/window.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/frame/frame_data.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/gl/window_system.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_fbo.h"
#include "renderer/tr_font/library.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_init/capabilities.h"
#include "renderer/tr_init/commands.h"
#include "renderer/tr_init/video_modes.h"
#include "renderer/tr_model/registry.h"
#include "renderer/tr_shade/program_startup.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_skin/skin.h"
#include "renderer/tr_surface/flares.h"
#include "renderer/tr_vbo/buffers.h"

#include <string>

namespace {

// What the window and its context are asked for, besides the mode, its size, fullscreen and the border. The fallback
// asks for each at its built-in default, which any driver with OpenGL 2.1 gives. Multisampling is not asked of the
// context, so no driver refuses it.
constexpr const RendererCvar* WINDOW_REQUEST_SETTINGS[] = {
    &r_glMajorVersion, &r_glMinorVersion, &r_glProfile,    &r_glDebugProfile, &r_glAllowSoftware,
    &r_colorbits,      &r_allowResize,    &r_centerWindow, &r_displayIndex,
};

// The fallback's window is windowed and has a border; the frames would otherwise give it what these say.
constexpr const RendererCvar* WINDOW_STYLE_SETTINGS[] = {&r_fullscreen, &r_noBorder};
constexpr const char* WINDOWED_AND_BORDERED = "0";

struct ModeRequest {
    int mode;
    bool fullscreen;
    bool noBorder;
};

void ResetState()
{
    tr = {};
    tess = {};

    // The vertex array object lives as long as the context.
    const GLuint vertexArrayObject = backEnd.vertexArrayObject;
    backEnd = {};
    backEnd.vertexArrayObject = vertexArrayObject;
    backEnd.screenEntity.axis = glm::mat3(1.0f);
}

// The settings of the last run may be what crashed it.
void ChooseSafeModeAfterCrash()
{
    if (!ri.Cvar_VariableIntegerValue("com_abnormalExit")) {
        return;
    }
    R_SetCvarNow(r_mode, std::to_string(R_MODE_FALLBACK));
    for (const char* name : {"r_fullscreen", "r_centerWindow", "r_noBorder", "com_abnormalExit"}) {
        Cvar::CorrectValue(name, "0");
    }
}

bool AtDefault(const cvar_t& setting)
{
    return setting.string == setting.resetString;
}

// The settings in which the request differs from the fallback's, each part as "name value, name value".
struct Differences {
    std::string size;   // those that choose the window's size
    std::string others; // those of the window and the context
};

void Name(std::string& list, const cvar_t& setting)
{
    list += Str::Format("%s%s %s", list.empty() ? "" : ", ", setting.name, setting.string);
}

Differences DifferencesFromFallback(const ModeRequest& request)
{
    Differences differences;
    if (request.mode != R_MODE_FALLBACK) {
        Name(differences.size, *r_mode);
    }
    if (request.mode == R_MODE_CUSTOM) {
        Name(differences.size, *r_customwidth);
        Name(differences.size, *r_customheight);
    }
    if (request.fullscreen) {
        Name(differences.others, *r_fullscreen);
    }
    if (request.noBorder) {
        Name(differences.others, *r_noBorder);
    }
    for (const RendererCvar* setting : WINDOW_REQUEST_SETTINGS) {
        if (!AtDefault(**setting)) {
            Name(differences.others, **setting);
        }
    }
    return differences;
}

// A size refused before any driver was asked is all that was refused of the request. Empty when the request was the
// fallback's.
std::string RefusedSettings(const Differences& differences, WindowStart start)
{
    if (start == WindowStart::SizeRefused || differences.others.empty()) {
        return differences.size;
    }
    return differences.size.empty() ? differences.others : differences.size + ", " + differences.others;
}

// Unlike a setting that the player changes, these are not saved: the player's own settings stay in the player's files,
// to be tried again at the next start, which may have another display or driver.
void UseFallbackSettingsForThisRun()
{
    for (const RendererCvar* setting : WINDOW_REQUEST_SETTINGS) {
        if (!AtDefault(**setting)) {
            R_SetCvarForThisRun(*setting, (*setting)->resetString);
        }
    }
    for (const RendererCvar* setting : WINDOW_STYLE_SETTINGS) {
        if ((*setting)->string != WINDOWED_AND_BORDERED) {
            R_SetCvarForThisRun(*setting, WINDOWED_AND_BORDERED);
        }
    }
}

bool OpenWindow()
{
    R_RegisterWindowCvars();
    ri.Cmd_AddCommand("minimize", GLimp_Minimize);
    ChooseSafeModeAfterCrash();

    const ModeRequest configured{r_mode->integer, r_fullscreen->integer != 0, r_noBorder->value != 0.0f};
    // Named before the request, which corrects some of them on the way.
    const Differences differences = DifferencesFromFallback(configured);
    const WindowStart start = GLimp_StartDriverAndSetMode(configured.mode, configured.fullscreen, configured.noBorder);
    if (start == WindowStart::Opened) {
        return true;
    }
    // Unlike a retry for the mode alone, the fallback comes whenever the request differed from it in anything, mode 3
    // after a crash included: a setting of a package's configuration or of the player's own may ask for a window or a
    // context that no driver gives, and must not keep the player from every start.
    if (const std::string refused = RefusedSettings(differences, start); !refused.empty()) {
        glConfigLog.Warn("Setting r_mode %d failed, falling back on r_mode %d, windowed, with the other window and GL "
                         "settings at their defaults for this run; refused: %s",
                         configured.mode, R_MODE_FALLBACK, refused);
        UseFallbackSettingsForThisRun();
        if (GLimp_StartDriverAndSetMode(R_MODE_FALLBACK, false, false, SizeRecord::ThisRunOnly) ==
            WindowStart::Opened) {
            return true;
        }
    }
    // The plain request, which no setting changes, has failed: there is no display or no OpenGL, whatever the packages
    // hold, so this start must cost none of them.
    FS::StartGuard::Withdraw();
    return false;
}

// All that lives as long as the window.
bool StartOpenGL()
{
    glConfig = {};
    glConfig2 = {};
    if (!OpenWindow()) {
        GLimp_Shutdown();
        glConfig = {};
        return false;
    }
    R_QueryCapabilities();
    GL_CheckErrors();

    ri.IN_Init(GLimp_Window());
    if (glConfig2.coreProfile) {
        glGenVertexArrays(1, &backEnd.vertexArrayObject);
        glBindVertexArray(backEnd.vertexArrayObject);
    }
    glState.lightTileScale = glm::vec2(LIGHT_TILE_SIDE) / glm::vec2(glConfig.windowWidth, glConfig.windowHeight);
    GL_CheckErrors();

    GLSL_InitGPUShaders();
    if (r_smp->integer) {
        GLimp_SpawnRenderThread();
    }
    return true;
}

// A start that keeps the window still applies latched cvars, and the passes that those turn on need their programs.
void RenewOutdatedPrograms()
{
    if (!GLSL_AreGPUShadersCurrent()) {
        GLSL_ShutdownGPUShaders();
        GLSL_InitGPUShaders();
    }
}

void CreateVisTestQueries()
{
    for (VisTestQueries& queries : backEnd.visTestQueries) {
        glGenQueries(1, &queries.query);
        glGenQueries(1, &queries.referenceQuery);
    }
}

void StartRegistries()
{
    R_InitImages();
    R_InitFBOs();
    R_InitVBOs();
    R_InitShaders();
    R_InitSkins();
    R_InitModels();
    R_InitAnimations();
    R_InitFreeType();
    R_InitVisTests();
    CreateVisTestQueries();
}

bool R_Init()
{
    Log::Debug("----- R_Init -----");
    ResetState();
    R_InitWaveTables();
    R_RegisterCvars();
    R_AddCommands();

    if (glConfig.windowWidth != 0) {
        RenewOutdatedPrograms();
    } else if (!StartOpenGL()) {
        return false;
    }
    GL_CheckErrors();
    GL_SetDefaultState();
    GL_CheckErrors();

    // Before any texture is made with it.
    if (glConfig2.anisotropicFiltering) {
        AssertCvarRange(r_ext_texture_filter_anisotropic, 0, glConfig2.anisotropyMax, false);
    }
    R_InitFrameData();
    StartRegistries();

    GL_CheckErrors();
    GfxInfo_f();
    GL_CheckErrors();
    Log::Debug("----- finished R_Init -----");
    return true;
}

} // namespace

bool RE_BeginRegistration(glconfig_t* config, glconfig2_t* config2)
{
    if (!R_Init()) {
        return false;
    }
    *config = glConfig;
    *config2 = glConfig2;

    R_ClearFlares();
    tr.worldEntity.color = glm::u8vec4(UINT8_MAX);
    tr.registered = true;
    return true;
}

void RE_EndRegistration()
{
    R_FinishPendingCommands();
    GLSL_FinishGPUShaders();
}
