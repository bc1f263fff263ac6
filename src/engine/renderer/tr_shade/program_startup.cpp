// Creates the GPU programs that the settings ask for, and destroys them again.

#include "renderer/tr_shade/program_startup.h"

#include "core/error.h"
#include "core/log/log.h"
#include "renderer/gl_shader/manager.h"
#include "renderer/gl_shader/programs.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/cvars/post_process.h"
#include "renderer/tr_common/frame/render_command.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"

namespace {

// Values of r_lazyShaders. With any other, a permutation is built when it is first bound.
constexpr int BUILD_AT_START = 0;
constexpr int BUILD_AFTER_REGISTRATION = 1;

// Calls visit(pointer, whether the settings ask for the program), in the order of creation.
template <class Visitor>
void ForEachProgram(Visitor visit)
{
    // One list serves creation, shutdown and the check for changed settings. A program left out of
    // it would not be created at start-up, and its pointer would not be cleared when the programs
    // are freed. With r_dynamicLight 0 neither group is asked for.
    const bool forwardLighting = r_dynamicLight->integer < 0;
    const bool tiledLighting = r_dynamicLight->integer > 0;

    visit(gl_genericShader, true);
    visit(gl_lightMappingShader, true);
    visit(gl_forwardLightingShader_omniXYZ, forwardLighting);
    visit(gl_forwardLightingShader_projXYZ, forwardLighting);
    visit(gl_forwardLightingShader_directionalSun, forwardLighting);
    visit(gl_depthtile1Shader, tiledLighting);
    visit(gl_depthtile2Shader, tiledLighting);
    visit(gl_lighttileShader, tiledLighting);
    visit(gl_shadowFillShader, true);
    visit(gl_reflectionShader, r_reflectionMapping->integer != 0);
    visit(gl_skyboxShader, true);
    visit(gl_fogMorva3Shader, true);
    visit(gl_fogGlobalShader, true);
    visit(gl_heatHazeShader, true);
    visit(gl_screenShader, r_bloom->integer != 0);
    visit(gl_portalShader, true);
    visit(gl_contrastShader, true);
    visit(gl_cameraEffectsShader, true);
    visit(gl_blurXShader, true);
    visit(gl_blurYShader, true);
    visit(gl_debugShadowMapShader, true);
    visit(gl_liquidShader, r_liquidMapping->integer != 0);
    visit(gl_motionblurShader, true);
    visit(gl_ssaoShader, GLEW_ARB_texture_gather && r_ssao->integer != 0);
    visit(gl_fxaaShader, r_FXAA->integer != 0);
}

// Those that may exist although the settings did not ask for them at start-up.
bool IsMadeOnDemand(const void* program)
{
    // Expects a program that exists: a null pointer would equal that of any forward-lighting
    // program not yet created.
    return program == gl_forwardLightingShader_omniXYZ || program == gl_forwardLightingShader_projXYZ ||
           program == gl_forwardLightingShader_directionalSun;
}

void GLSL_InitGPUShadersOrError()
{
    R_FinishPendingCommands();
    GL_CheckErrors();

    gl_shaderManager.Start();
    if (!GLEW_ARB_texture_gather) {
        Log::Warn("SSAO not used because GL_ARB_texture_gather is not available.");
    }
    // The pointer is taken by reference so that load can fill in the global itself. Programs that
    // are not wanted stay null, which the renderers test before drawing.
    ForEachProgram([](auto*& program, bool wanted) {
        if (wanted) {
            gl_shaderManager.load(program);
        }
    });

    if (r_lazyShaders->integer == BUILD_AT_START) {
        gl_shaderManager.buildAll();
    }
}

// Leaves nothing behind when it fails.
bool TryExternalShaders()
{
    // Set before loading, because it decides which texts the programs are made from.
    shaderKind = ShaderKind::External;
    Log::Warn("Loading external shaders.");
    try {
        GLSL_InitGPUShadersOrError();
    } catch (const ShaderException& error) {
        Log::Warn("External shaders failed: %s", error.what());
        Log::Warn("Attempting to use built in shaders instead.");
        // The exception may come after some programs were created. They must go before the
        // built-in start-up runs through the same list.
        GLSL_ShutdownGPUShaders();
        return false;
    }
    Log::Warn("External shaders in use.");
    return true;
}

void InitBuiltInShaders()
{
    shaderKind = ShaderKind::BuiltIn;
    try {
        GLSL_InitGPUShadersOrError();
    } catch (const ShaderException& error) {
        Sys::Error("Built-in shaders failed: %s", error.what());
    }
}

} // namespace

void GLSL_InitGPUShaders()
{
    if (GetShaderPath().empty()) {
        InitBuiltInShaders();
    } else if (!TryExternalShaders()) {
        InitBuiltInShaders();
        Log::Warn("Now using built-in shaders because external shaders failed.");
    }
}

void GLSL_ShutdownGPUShaders()
{
    // Queued commands may still use the programs, so they finish first, and no program stays bound
    // while it is destroyed. The pointers are cleared whatever the settings ask for, which
    // includes programs made on demand, so none is left pointing at freed memory.
    R_FinishPendingCommands();
    GL_BindNullProgram();
    ForEachProgram([](auto*& program, bool) { program = nullptr; });
    gl_shaderManager.freeAll();
}

bool GLSL_AreGPUShadersCurrent()
{
    bool samePrograms = true;
    ForEachProgram([&](const auto* program, bool wanted) {
        // An existing program must be wanted or made on demand, and a missing one must be
        // unwanted. If r_bloom goes from 0 to 1, gl_screenShader is null but wanted, so the result
        // is false; from 1 to 0 it exists unwanted, which is false too. With no programs at all
        // the result is false because gl_genericShader is always wanted.
        samePrograms &= program ? wanted || IsMadeOnDemand(program) : !wanted;
    });
    return samePrograms && gl_shaderManager.AreConstantsCurrent();
}

void GLSL_LoadForwardLightingShaders()
{
    // One pointer stands for all three, since they are created together both here and at start-up.
    if (gl_forwardLightingShader_omniXYZ) {
        return;
    }
    R_FinishPendingCommands();
    try {
        gl_shaderManager.load(gl_forwardLightingShader_omniXYZ);
        gl_shaderManager.load(gl_forwardLightingShader_projXYZ);
        gl_shaderManager.load(gl_forwardLightingShader_directionalSun);
    } catch (const ShaderException& error) {
        Sys::Error(error.what());
    }
}

void GLSL_FinishGPUShaders()
{
    // Returns before the wait, so other settings do not hold up the main thread here. With 0 the
    // start-up has built everything already.
    if (r_lazyShaders->integer != BUILD_AFTER_REGISTRATION) {
        return;
    }
    R_FinishPendingCommands();
    try {
        gl_shaderManager.buildAll();
    } catch (const ShaderException& error) {
        Sys::Error(error.what());
    }
}
