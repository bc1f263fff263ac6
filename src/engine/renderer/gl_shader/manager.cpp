// Prepares the GPU programs and builds their permutations.

#include "renderer/gl_shader/manager.h"

#include "core/immortal.h"
#include "core/log/log.h"
#include "core/scope_guard.h"
#include "network/digest.h"
#include "renderer/gl_shader/compiler.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"

#include <algorithm>

// Turns the texts and macros of each program into linked GL programs, one per permutation of
// macros and deform index. Start has to come first, because Adopt assembles a program's texts from
// the definitions made there and takes a checksum over them. buildAll then empties the queue that
// Adopt filled, and buildPermutation can add single permutations later. The entries of deform
// index 0 also hold the compiled shader objects, which the permutations of the other deform
// indexes link again.
GLShaderManager& gl_shaderManager = Util::Immortal<GLShaderManager>();

namespace {

// With macroIndex 0 no macro is active and the answer is false, so the plain permutation is
// neither refused nor disabled.
template <class Predicate>
bool AnyActiveMacro(const GLShader& shader, size_t macroIndex, Predicate predicate)
{
    const std::vector<GLCompileMacro*>& macros = shader.CompileMacros();
    return std::any_of(macros.begin(), macros.end(),
                       [&](const GLCompileMacro* macro) { return macro->IsSetIn(macroIndex) && predicate(*macro); });
}

bool IsRefused(const GLShader& shader, size_t macroIndex)
{
    return AnyActiveMacro(shader, macroIndex, [&](const GLCompileMacro& macro) {
        return macro.HasConflictingMacros(macroIndex, shader.CompileMacros()) ||
               macro.MissesRequiredMacros(macroIndex, shader.CompileMacros());
    });
}

bool IsDisabled(const GLShader& shader, size_t macroIndex)
{
    return AnyActiveMacro(shader, macroIndex, [](const GLCompileMacro& macro) { return macro.IsDisabledByCvars(); });
}

} // namespace

void GLShaderManager::Start()
{
    binaryCache.Start();

    GLVersionDeclaration = {"GLVersionDeclaration", GenVersionDeclaration()};
    GLCompatHeader = {"GLCompatHeader", GenCompatHeader()};
    GLVertexHeader = {"GLVertexHeader", GenVertexHeader()};
    GLFragmentHeader = {"GLFragmentHeader", GenFragmentHeader()};
    GLEngineConstants = {"GLEngineConstants", GenEngineConstants()};
    buildDefinitions = GenBuildDefinitions();

    RestoreDeformShaders();
}

void GLShaderManager::freeAll()
{
    // The queue holds raw pointers into the list of shaders, so it is emptied before they are
    // destroyed.
    buildQueue = {};
    shaders.clear();
    for (const GLuint shader : deformShaders) {
        glDeleteShader(shader);
    }
    deformShaders.clear();
    totalBuildTime = 0;
}

bool GLShaderManager::AreConstantsCurrent() const
{
    return GLVersionDeclaration.text == GenVersionDeclaration() && GLEngineConstants.text == GenEngineConstants() &&
           buildDefinitions == GenBuildDefinitions();
}

void GLShaderManager::Adopt(std::unique_ptr<GLShader> shader)
{
    // Runs before the program is stored anywhere: if a text can't be assembled, the exception
    // leaves queue and list as they were and the program is destroyed with its pointer.
    InitShader(shader.get());
    buildQueue.push(shader.get());
    shaders.push_back(std::move(shader));
}

void GLShaderManager::InitShader(GLShader* shader) const
{
    // Makes room for deform index 0 only; buildPermutation grows the list when a higher index is
    // first built.
    shader->shaderPrograms.assign(shader->MacroCombinations(), {});

    shader->uniformStorageSize = 0;
    for (size_t i = 0; i < shader->uniforms.size(); i++) {
        GLUniform* uniform = shader->uniforms[i];
        uniform->locationIndex = i;
        // Offsets are running sums in bytes: uniforms of 4, 16 and 12 bytes get the offsets 0, 4
        // and 20, and the storage size ends at 32.
        uniform->cacheOffset = shader->uniformStorageSize;
        shader->uniformStorageSize += uniform->GetSize();
    }
    for (size_t i = 0; i < shader->uniformBlocks.size(); i++) {
        shader->uniformBlocks[i]->locationIndex = i;
    }

    std::string vertexLibs;
    std::string fragmentLibs;
    shader->BuildShaderVertexLibNames(vertexLibs);
    shader->BuildShaderFragmentLibNames(fragmentLibs);
    shader->vertexShaderText = BuildGPUShaderText(shader->mainShaderName, vertexLibs, GL_VERTEX_SHADER);
    shader->fragmentShaderText = BuildGPUShaderText(shader->mainShaderName, fragmentLibs, GL_FRAGMENT_SHADER);

    // Both texts begin with buildDefinitions, so the checksum covers these too, along with the
    // libraries and the engine constants. The macros of a permutation are not part of it.
    const std::string texts = GLEngineConstants.text + shader->vertexShaderText + shader->fragmentShaderText;
    shader->checksum = static_cast<uint32_t>(Com_BlockChecksum(texts.data(), texts.size()));
}

// Puts the definitions first, then the libraries in the order named, then the main text, which can
// therefore use what the libraries declare. For the main text "skybox" without libraries, the
// vertex stage reads just glsl/skybox_vp.glsl.
std::string GLShaderManager::BuildGPUShaderText(std::string_view mainShaderName, std::string_view libNames,
                                                uint32_t type) const
{
    GL_CheckErrors();

    const char* fileFormat = type == GL_VERTEX_SHADER ? "glsl/%s_vp.glsl" : "glsl/%s_fp.glsl";
    std::string text = buildDefinitions;
    for (const std::string_view library : SplitShaderWords(libNames)) {
        text += GetShaderText(Str::Format(fileFormat, library));
        // Restarts the line count, so that compile errors in the next text are numbered from its
        // own beginning and not from that of the joined text.
        text += "#line 0\n";
    }
    return text + GetShaderText(Str::Format(fileFormat, mainShaderName));
}

void GLShaderManager::buildAll()
{
    // The shader is popped only after all its permutations are done. If one throws, the shader
    // stays at the front, and another call passes over what is already built.
    for (; !buildQueue.empty(); buildQueue.pop()) {
        GLShader* shader = buildQueue.front();
        for (size_t macroIndex = 0; macroIndex < shader->MacroCombinations(); macroIndex++) {
            shaderProgram_t& permutation = shader->shaderPrograms[macroIndex];
            permutation.disabled = IsDisabled(*shader, macroIndex);
            if (!permutation.disabled) {
                buildPermutation(shader, static_cast<int>(macroIndex), 0);
            }
        }
    }
    Log::Notice("glsl shaders took %d msec to build", totalBuildTime);
}

void GLShaderManager::buildPermutation(GLShader* shader, int macroIndex, int deformIndex)
{
    const int startTime = ri.Milliseconds();
    const size_t index = shader->PermutationIndex(macroIndex, deformIndex);
    // Not IsDisabled: stages bind some (lightMapping on "_white" with r_vertexLighting); unlinked, they draw nothing.
    if (shader->IsBuilt(index) || IsRefused(*shader, macroIndex)) {
        return;
    }
    if (index >= shader->shaderPrograms.size()) {
        // Grows to the end of this deform index's block, which also creates empty entries for
        // lower indexes not built yet. The entries may move, so a pointer to one must be taken
        // after this line, as is done below.
        shader->shaderPrograms.resize(shader->PermutationIndex(0, deformIndex + 1));
    }

    // The entry gets the program only once that is linked, so that a failure leaves it unbuilt.
    const GLuint program = glCreateProgram();
    Util::ScopeGuard deleteProgram([&] { glDeleteProgram(program); });
    // The cache is told the shader and the macro index but not the deform index, so a deformed
    // program would be mistaken there for the plain one.
    if (deformIndex != 0) {
        CompileAndLink(shader, program, macroIndex, deformIndex);
    } else if (!binaryCache.Load(*shader, macroIndex, program)) {
        CompileAndLink(shader, program, macroIndex, deformIndex);
        binaryCache.Save(*shader, macroIndex, program);
    }
    deleteProgram.Dismiss();

    shaderProgram_t* permutation = &shader->shaderPrograms[index];
    permutation->program = program;
    permutation->attribs = shader->vertexAttribsRequired;
    PrepareUniforms(shader, permutation);

    GL_CheckErrors();
    totalBuildTime += ri.Milliseconds() - startTime;
}

void GLShaderManager::CompileAndLink(GLShader* shader, uint32_t program, int macroIndex, int deformIndex) const
{
    // Needed even when the plain program exists: if that came from the binary cache, its entry has
    // no shader objects yet.
    CompileGPUShaders(shader, macroIndex);
    const shaderProgram_t& base = shader->shaderPrograms[macroIndex];
    // Two vertex shader objects go into one program, the program's own and that of the deform
    // steps. Index 0 needs a deform shader as well, and an index without one makes at() throw.
    LinkProgram(program, {base.VS, deformShaders.at(deformIndex), base.FS});
}

// Gives the entry of deform index 0 whichever of its two shader objects it lacks.
void GLShaderManager::CompileGPUShaders(GLShader* shader, int macroIndex) const
{
    shaderProgram_t& base = shader->shaderPrograms[macroIndex];
    if (base.VS != 0 && base.FS != 0) {
        return;
    }

    std::string macros = shader->MacroNames(macroIndex);
    // Adds the macros that belong to the program itself to those of the permutation, so both kinds
    // become definitions with the value 1.
    shader->BuildShaderCompileMacros(macros);
    Log::defaultLogger.WithoutSuppression().Debug("building %s shader permutation with macro: %s",
                                                  shader->mainShaderName, macros.empty() ? "none" : macros);

    std::string definitions;
    for (const std::string_view macro : SplitShaderWords(macros)) {
        AddDefine(definitions, macro, 1);
    }

    const auto compile = [&](const GLHeader& stageHeader, const std::string& text, GLenum type) {
        return CompileShader(shader->name, definitions + text,
                             {&GLVersionDeclaration, &stageHeader, &GLCompatHeader, &GLEngineConstants}, type);
    };
    // A vertex shader can be left from an attempt whose fragment shader failed, and is then
    // reused. As it is stored first, the fragment shader is sure to be missing here.
    if (base.VS == 0) {
        base.VS = compile(GLVertexHeader, shader->vertexShaderText, GL_VERTEX_SHADER);
    }
    base.FS = compile(GLFragmentHeader, shader->fragmentShaderText, GL_FRAGMENT_SHADER);
}

// The cache starts at 0, as do the uniforms of a fresh program: the texts must not give them initialisers.
void GLShaderManager::PrepareUniforms(const GLShader* shader, shaderProgram_t* program)
{
    program->uniformCache.assign(shader->uniformStorageSize, std::byte{0});
    // Locations are appended in the order of the list, which is the locationIndex given by
    // InitShader. A uniform that the linker dropped gets -1 and keeps its place, so the later ones
    // don't shift.
    for (const GLUniform* uniform : shader->uniforms) {
        program->uniformLocations.push_back(glGetUniformLocation(program->program, uniform->name));
    }
    for (const GLUniformBlock* block : shader->uniformBlocks) {
        program->uniformBlockIndexes.push_back(
            glConfig2.uniformBuffers ? glGetUniformBlockIndex(program->program, block->name) : GL_INVALID_INDEX);
    }

    // glUniform calls act on the bound program, so it has to be bound while its initial values are
    // set.
    GL_BindProgram(program);
    shader->SetShaderProgramUniforms(program);
    GL_BindNullProgram();
}
