// The table of the renderer's console commands, and those that belong to no registry.
#include "renderer/tr_init/commands.h"

#include "core/log/log.h"
#include "core/text/color.h"
#include "renderer/tr_animation/registry.h"
#include "renderer/tr_common/cvars/frame.h"
#include "renderer/tr_common/cvars/images.h"
#include "renderer/tr_common/cvars/window.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/globals/tr.h"
#include "renderer/tr_fbo.h"
#include "renderer/tr_image/registry.h"
#include "renderer/tr_init/video_modes.h"
#include "renderer/tr_model/registry.h"
#include "renderer/tr_scene/probe_capture.h"
#include "renderer/tr_shade/program_startup.h"
#include "renderer/tr_shade_calc/shade_calc.h"
#include "renderer/tr_shader/registry.h"
#include "renderer/tr_skin/skin.h"
#include "renderer/tr_vbo/buffers.h"

namespace {

// Keeps the renderer's console commands in one table, from which R_AddCommands registers them and
// R_RemoveCommands takes them away, and implements the few that are not defined elsewhere. The
// largest, GfxInfo_f, prints what glConfig and glConfig2 hold, along with cvars and some context
// state asked of OpenGL directly. It therefore makes sense only after the capabilities have been
// queried. Commands that touch OpenGL here first let the pending render commands finish.
void ReportDriver()
{
    Log::Notice("GL_VENDOR: %s", glConfig.vendorText);
    Log::Notice("GL_RENDERER: %s", glConfig.rendererText);
    Log::Notice("GL_VERSION: %s", glConfig.versionText);
    Log::Debug("GL_EXTENSIONS: %s", glConfig.extensionsText);
}

void ReportLimits()
{
    Log::Debug("GL_MAX_TEXTURE_SIZE: %d", glConfig.textureSizeMax);
    Log::Notice("GL_SHADING_LANGUAGE_VERSION: %s", glConfig2.glslVersionText);
    Log::Notice("GL_MAX_VERTEX_UNIFORM_COMPONENTS %d", glConfig2.vertexUniformComponentsMax);
    Log::Debug("GL_MAX_VERTEX_ATTRIBS %d", glConfig2.vertexAttribsMax);
    // The bit count, like the draw buffer and anisotropy limits below, is queried only when its
    // feature is in use, so it is printed only then.
    if (glConfig2.occlusionQueries) {
        Log::Debug("%d occlusion query bits", glConfig2.occlusionQueryBitCount);
    }
    if (glConfig2.drawBuffers) {
        Log::Debug("GL_MAX_DRAW_BUFFERS: %d", glConfig2.drawBuffersMax);
    }
    if (glConfig2.anisotropicFiltering) {
        Log::Debug("GL_TEXTURE_MAX_ANISOTROPY_EXT: %f", glConfig2.anisotropyMax);
    }
    Log::Debug("GL_MAX_RENDERBUFFER_SIZE: %d", glConfig2.renderbufferSizeMax);
    Log::Debug("GL_MAX_COLOR_ATTACHMENTS: %d", glConfig2.colorAttachmentsMax);
}

// By whether r_fullscreen is 1.
constexpr const char* fsstrings[] = {"windowed", "fullscreen"};

void ReportWindow()
{
    Log::Debug("\nPIXELFORMAT: color(%d-bits) Z(%d-bit) stencil(%d-bits)", glConfig.colorBitCount,
               glConfig.depthBitCount, glConfig.stencilBitCount);
    // The comparison yields 0 or 1, which keeps the index inside the two-entry table whatever the
    // cvar holds; a value of 2 prints "windowed".
    Log::Debug("MODE: %d, %d x %d %s hz:", r_mode->integer, glConfig.windowWidth, glConfig.windowHeight,
               fsstrings[r_fullscreen->integer == 1]);
    // A refresh rate of 0 stands for an unknown one and prints as "N/A".
    Log::Debug(glConfig.refreshRate ? Str::Format("%d", glConfig.refreshRate) : "N/A");
}

void ReportTextureSettings()
{
    Log::Debug("texturemode: %s", r_textureMode->string);
    Log::Debug("picmip: %d", r_picMip->integer);
    Log::Debug("imageMaxDimension: %d", r_imageMaxDimension->integer);
    Log::Debug("ignoreMaterialMinDimension: %d", r_ignoreMaterialMinDimension->integer);
    Log::Debug("ignoreMaterialMaxDimension: %d", r_ignoreMaterialMaxDimension->integer);
    Log::Debug("replaceMaterialMinDimensionIfPresentWithMaxDimension: %d",
               r_replaceMaterialMinDimensionIfPresentWithMaxDimension->integer);
}

void ReportContext()
{
    // These are color codes in text form, put in front of a message through its %s to color what
    // follows.
    const std::string green = Color::ToString(Color::ToBytes(Color::Green));
    const std::string red = Color::ToString(Color::ToBytes(Color::Red));
    Log::Notice("%sUsing OpenGL 3.x context", green);

    // Starts at 0 because contexts older than OpenGL 3.2 don't know this query and leave the
    // variable alone. Such a context is then reported as having a compatibility profile.
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    if (profile == GL_CONTEXT_CORE_PROFILE_BIT) {
        Log::Debug("%sHaving a core profile", green);
    } else {
        Log::Debug("%sHaving a compatibility profile", red);
    }

    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    // The flags are a set of bits, of which others may be set too, so this one is masked out
    // rather than compared as the profile is.
    if (flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT) {
        Log::Debug("%sContext is forward compatible", green);
    } else {
        Log::Debug("%sContext is NOT forward compatible", red);
    }
}

// Prints a line only for what is active, so a missing line means that the feature is off.
void ReportFeaturesInUse()
{
    if (glConfig.hardwareClass == GLHW_R300) {
        Log::Debug("HACK: ATI R300 approximations");
    }
    if (glConfig.compressionKind != TC_NONE) {
        Log::Debug("Using S3TC (DXTC) texture compression");
    }
    if (glConfig2.gpuSkinning) {
        Log::Notice("Using GPU vertex skinning with max %i bones in a single pass", glConfig2.gpuSkinningBonesMax);
    }
    if (glConfig.renderThreadOn) {
        Log::Debug("Using dual processor acceleration");
    }
    if (r_finish->integer) {
        Log::Debug("Forcing glFinish");
    }
}

void R_ModeList_f()
{
    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    for (size_t mode = 0; mode < r_vidModes.size(); ++mode) {
        log.Notice("Mode %-2d: %s", mode, r_vidModes[mode].description);
    }
}

void GLSL_restart_f()
{
    // Queued commands may still draw with the present programs, so they must be done before the
    // programs are destroyed. Only then can the new ones be built, with no drawing in between.
    R_FinishPendingCommands();
    GLSL_ShutdownGPUShaders();
    GLSL_InitGPUShaders();
}

// A plain function pointer without parameters, so a handler gets nothing passed to it, and a
// lambda with captures won't fit.
struct ConsoleCommand {
    const char* name;
    void (*function)();
};

// One row is all a new command needs: both adding and removing loop over this table, so a command
// can't be registered and then forgotten at shutdown.
constexpr ConsoleCommand COMMANDS[] = {
    {"imagelist", R_ImageList_f},
    {"shaderlist", R_ShaderList_f},
    {"shaderexp", R_ShaderExp_f},
    {"skinlist", R_SkinList_f},
    {"modellist", R_Modellist_f},
    {"modelist", R_ModeList_f},
    {"animationlist", R_AnimationList_f},
    {"fbolist", R_FBOList_f},
    {"vbolist", R_VBOList_f},
    {"gfxinfo", GfxInfo_f},
    {"buildcubemaps", R_BuildCubeMaps},
    {"glsl_restart", GLSL_restart_f},
};

} // namespace

void GfxInfo_f()
{
    // ReportContext calls OpenGL itself instead of queuing a command, so the queue is emptied
    // before anything is reported.
    R_FinishPendingCommands();

    ReportDriver();
    ReportLimits();
    ReportWindow();
    ReportTextureSettings();
    // The profile and flag queries belong to OpenGL 3, so other driver classes skip them.
    if (glConfig.driverClass == GLDRV_OPENGL3) {
        ReportContext();
    }
    ReportFeaturesInUse();
}

// Calls through ri, so GetRefAPI must have filled it in first.
void R_AddCommands()
{
    for (const ConsoleCommand& command : COMMANDS) {
        ri.Cmd_AddCommand(command.name, command.function);
    }
}

void R_RemoveCommands()
{
    for (const ConsoleCommand& command : COMMANDS) {
        // The name alone identifies the command, so it must be the same text that was registered.
        ri.Cmd_RemoveCommand(command.name);
    }
}
