// A GPU program's bookkeeping: its hooks, its vertex attributes and the binding of its permutations.

#include "renderer/gl_shader/base.h"

#include "core/log/log.h"
#include "renderer/gl_shader/manager.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/gl_state.h"

// Picks, builds on demand and binds one permutation of a GPU program. BindProgram turns the active
// macro bits and a deform index into a slot of shaderPrograms, has the manager build the slot when
// it is empty, and hands the record to GL_BindProgram, which skips the GL call for a record that
// is current already. Failures travel as ShaderException; BuildWithDeforms catches those of deform
// permutations, so that drawing falls back to deform index 0.
void ThrowShaderError(const std::string& message)
{
    throw ShaderException(message);
}

void GL_BindProgram(shaderProgram_t* program)
{
    if (glState.currentProgram != program) {
        glUseProgram(program->program);
        glState.currentProgram = program;
    }
}

GLShader::GLShader(const ProgramDescription& description, GLShaderManager* manager)
    : description(description), name(description.name),
      mainShaderName(description.mainShaderName.empty() ? description.name : description.mainShaderName),
      vertexAttribsRequired(description.vertexAttribs), manager(manager)
{
}

GLShader::~GLShader()
{
    for (const shaderProgram_t& permutation : shaderPrograms) {
        // The state cache would otherwise keep a pointer into a table that is about to go, and a
        // later record at the same address would pass for bound.
        if (glState.currentProgram == &permutation) {
            GL_BindNullProgram();
        }
        if (permutation.program != 0) {
            glDeleteProgram(permutation.program);
        }
        for (const GLuint object : {permutation.VS, permutation.FS}) {
            if (object != 0) {
                glDeleteShader(object);
            }
        }
    }
}

void GLShader::BindProgram(int deformIndex)
{
    // With 3 macros there are 8 combinations, so the mask is 7 and the index stays within 0 to 7.
    const int macroIndex = static_cast<int>(activeMacros & (MacroCombinations() - 1));
    // Deform index 0 skips this step, so an exception from its build is not caught and reaches the
    // caller.
    if (deformIndex != 0 && !BuildWithDeforms(macroIndex, deformIndex)) {
        deformIndex = 0;
    }
    const size_t index = PermutationIndex(macroIndex, deformIndex);
    if (!IsBuilt(index)) {
        manager->buildPermutation(this, macroIndex, deformIndex);
    }
    // A build that returns without throwing but leaves the slot empty ends here.
    if (!IsBuilt(index)) {
        ThrowShaderError(
            Str::Format("Invalid shader configuration: shader = '%s', macros = '%s'", name, MacroNames(macroIndex)));
    }

    // The address is taken after the build, because until then the table may be too short to hold
    // this index.
    currentProgram = &shaderPrograms[index];
    if (GLimp_LoggingComments()) {
        GLimp_LogComment("--- GL_BindProgram( name = '%s', macros = '%s' ) ---\n", name, MacroNames(macroIndex));
    }
    GL_BindProgram(currentProgram);
}

// The deforms come from a material, and a material from a package must not end the game: steps that do not link with
// this program leave the vertices as they are. A failure is remembered, so that it costs one build and one warning.
bool GLShader::BuildWithDeforms(int macroIndex, int deformIndex)
{
    const size_t index = PermutationIndex(macroIndex, deformIndex);
    if (index < shaderPrograms.size() && shaderPrograms[index].failed) {
        return false;
    }
    try {
        manager->buildPermutation(this, macroIndex, deformIndex);
    } catch (const ShaderException& error) {
        // A slot that does not exist cannot carry the flag; the next bind then tries the build
        // again.
        if (index < shaderPrograms.size()) {
            shaderPrograms[index].failed = true;
        }
        Log::Warn("Materials of deform index %d are drawn without their vertex deforms by program '%s': %s",
                  deformIndex, name, error.what());
        return false;
    }
    return IsBuilt(index);
}

uint32_t GLShader::GetActiveVertexAttribs() const
{
    uint32_t attribs = vertexAttribsRequired | vertexAttribsExtra;
    for (const GLCompileMacro* macro : compileMacros) {
        if (macro->IsSetIn(activeMacros)) {
            attribs |= macro->GetRequiredVertexAttributes();
        }
    }
    return attribs;
}

void GLShader::SetExtraVertexAttribs(uint32_t bits, bool wanted)
{
    vertexAttribsExtra = wanted ? vertexAttribsExtra | bits : vertexAttribsExtra & ~bits;
}

void GLShader::BuildShaderVertexLibNames(std::string& libs) const
{
    libs += description.vertexLibs;
}

void GLShader::BuildShaderFragmentLibNames(std::string& libs) const
{
    libs += description.fragmentLibs;
}

void GLShader::BuildShaderCompileMacros(std::string& macros) const
{
    macros += description.extraMacros;
}

void GLShader::SetShaderProgramUniforms(shaderProgram_t* program) const
{
    for (const SamplerBinding& sampler : description.samplers) {
        // glUniform1i writes to the program in use, so `program` must be current when this runs.
        if (!sampler.replacesUniformBlock || !glConfig2.uniformBuffers) {
            glUniform1i(glGetUniformLocation(program->program, sampler.name), sampler.unit);
        }
    }
}

size_t GLShader::PermutationIndex(int macroIndex, int deformIndex) const
{
    // With 3 macros, macro index 5 at deform index 2 lands in slot 5 + 2 * 8 = 21.
    return static_cast<size_t>(macroIndex) + static_cast<size_t>(deformIndex) * MacroCombinations();
}

bool GLShader::IsBuilt(size_t permutationIndex) const
{
    return permutationIndex < shaderPrograms.size() && shaderPrograms[permutationIndex].program != 0;
}

std::string GLShader::MacroNames(size_t macroIndex) const
{
    std::string names;
    for (const GLCompileMacro* macro : compileMacros) {
        if (macro->IsSetIn(macroIndex)) {
            names += macro->GetName();
            names += ' ';
        }
    }
    return names;
}
