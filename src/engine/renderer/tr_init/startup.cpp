// Bringing the renderer from nothing to where resources can be registered and frames drawn.
#include "renderer/tr_init/lifecycle.h"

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

namespace {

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
        ri.Cvar_Set(name, "0");
    }
}

bool OpenWindow()
{
    R_RegisterWindowCvars();
    ri.Cmd_AddCommand("minimize", GLimp_Minimize);
    ChooseSafeModeAfterCrash();

    if (GLimp_StartDriverAndSetMode(r_mode->integer, r_fullscreen->integer != 0, r_noBorder->value != 0.0f)) {
        return true;
    }
    if (r_mode->integer == R_MODE_FALLBACK) {
        return false;
    }
    glConfigLog.Notice("Setting r_mode %d failed, falling back on r_mode %d", r_mode->integer, R_MODE_FALLBACK);
    return GLimp_StartDriverAndSetMode(R_MODE_FALLBACK, false, false);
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
