// The classes that every GPU program is made of: the program itself, and the bases of the uniform, block and macro
// mix-ins, each of which registers itself with its program while it is constructed.
//
// Everything here belongs to the thread that holds the GL context.

#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class GLCompileMacro;
class GLShaderManager;
class GLUniform;
class GLUniformBlock;

constexpr size_t MAX_SHADER_MACROS = 9;

// A GLSL text is missing or does not compile, a program does not link, or a refused permutation was asked for.
class ShaderException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void ThrowShaderError(const std::string& message);

// One permutation of a program: a combination of compile macros, linked with one deform vertex shader.
// The GL objects are owned by the GLShader whose table holds the record.
struct shaderProgram_t {
    bool disabled = false; // a cvar switches one of its macros off, so it is built only when somebody binds it
    bool failed = false;   // its build failed, and is not tried again until the programs restart
    uint32_t program = 0;  // 0 until it is linked and its tables are filled
    uint32_t VS = 0;       // VS and FS are kept at deform index 0 and shared by all other deform indexes;
    uint32_t FS = 0;       // they stay 0 for a program that came from the binary cache
    uint32_t attribs = 0;
    std::vector<int32_t> uniformLocations;
    std::vector<uint32_t> uniformBlockIndexes;
    std::vector<std::byte> uniformCache;
};

// Makes a built permutation the current GL program, through the state cache.
void GL_BindProgram(shaderProgram_t* program);

struct SamplerBinding {
    const char* name;
    int unit;
    bool replacesUniformBlock = false; // exists only where there are no uniform buffer objects
};

// What is particular to the GLSL of one program. Lists are words separated by blanks; all of it must outlive the
// program.
struct ProgramDescription {
    std::string_view name;
    std::string_view mainShaderName = {}; // empty: the same as name
    uint32_t vertexAttribs = 0;
    std::string_view vertexLibs = {};
    std::string_view fragmentLibs = {};
    std::string_view extraMacros = {};
    std::span<const SamplerBinding> samplers = {};
};

// A GPU program with all its permutations. To draw: switch the macros, BindProgram, set the uniforms, enable
// GetActiveVertexAttribs, draw.
class GLShader {
public:
    GLShader(const GLShader&) = delete;
    GLShader& operator=(const GLShader&) = delete;
    virtual ~GLShader();

    // Makes the permutation for the active macros and the deform index current, building it first if need be. Without
    // the deforms when those do not build. Throws ShaderException when the macros contradict each other or the build
    // fails.
    void BindProgram(int deformIndex);

    // Macros stay as they were last switched; this switches all of them off.
    void DisableAllMacros() { activeMacros = 0; }

    // The vertex attribute arrays to enable for the next draw. Ask after SetUniform_ColorModulate, which changes them.
    uint32_t GetActiveVertexAttribs() const;

    const std::string& ProgramName() const { return name; }
    const std::string& MainShaderName() const { return mainShaderName; }
    const std::vector<GLCompileMacro*>& CompileMacros() const { return compileMacros; }
    uint32_t Checksum() const { return checksum; }

    // Null before the first bind.
    shaderProgram_t* CurrentProgram() const { return currentProgram; }

    // Asks for attribute arrays, or stops asking, on behalf of a uniform's value.
    void SetExtraVertexAttribs(uint32_t bits, bool wanted);

protected:
    GLShader(const ProgramDescription& description, GLShaderManager* manager);

private:
    friend class GLCompileMacro;
    friend class GLShaderManager;
    friend class GLUniform;
    friend class GLUniformBlock;

    void BuildShaderVertexLibNames(std::string& libs) const;
    void BuildShaderFragmentLibNames(std::string& libs) const;
    void BuildShaderCompileMacros(std::string& macros) const;
    void SetShaderProgramUniforms(shaderProgram_t* program) const;
    bool BuildWithDeforms(int macroIndex, int deformIndex);

    size_t MacroCombinations() const { return size_t{1} << compileMacros.size(); }
    size_t PermutationIndex(int macroIndex, int deformIndex) const;
    bool IsBuilt(size_t permutationIndex) const;
    std::string MacroNames(size_t macroIndex) const;

    ProgramDescription description;
    std::string name;
    std::string mainShaderName;
    uint32_t activeMacros = 0;
    uint32_t checksum = 0; // of the engine constants and both texts; keys the binary cache
    shaderProgram_t* currentProgram = nullptr;
    uint32_t vertexAttribsRequired;
    uint32_t vertexAttribsExtra = 0;
    GLShaderManager* manager;
    size_t uniformStorageSize = 0;
    std::string fragmentShaderText;
    std::string vertexShaderText;
    // By macro index + (deform index << number of macros). The state cache points into it, so growing must not move it.
    std::deque<shaderProgram_t> shaderPrograms;
    std::vector<GLUniform*> uniforms;
    std::vector<GLUniformBlock*> uniformBlocks;
    std::vector<GLCompileMacro*> compileMacros;
};

// A program with its mix-ins. Their order is the order of registration: it numbers the uniforms and gives each macro
// its bit.
template <class... MixIns>
class GLShaderWith : public GLShader, public MixIns... {
protected:
    GLShaderWith(const ProgramDescription& description, GLShaderManager* manager)
        : GLShader(description, manager), MixIns(this)...
    {
    }
};

class GLUniform {
public:
    GLUniform(const GLUniform&) = delete;
    GLUniform& operator=(const GLUniform&) = delete;

    // Bytes that the value takes in the cache of each permutation.
    size_t GetSize() const { return size; }

protected:
    GLUniform(GLShader* shader, const char* name, size_t size);
    ~GLUniform() = default;

    int32_t Location() const { return shader->currentProgram->uniformLocations[locationIndex]; }

    // Remembers the value for the bound permutation; false when it holds that value already.
    template <class T>
    bool UpdateCache(const T& value);

    GLShader* shader;
    const char* name;

private:
    friend class GLShaderManager;

    size_t size;
    size_t cacheOffset = 0;
    size_t locationIndex = 0;
};

class GLUniformBlock {
public:
    GLUniformBlock(const GLUniformBlock&) = delete;
    GLUniformBlock& operator=(const GLUniformBlock&) = delete;

    // Feeds the block from a GL buffer. Does nothing when the bound permutation does not use the block.
    void SetBuffer(uint32_t buffer);

protected:
    GLUniformBlock(GLShader* shader, const char* name);
    ~GLUniformBlock() = default;

private:
    friend class GLShaderManager;

    GLShader* shader;
    const char* name;
    size_t locationIndex = 0;
};

// The numbers are stored in the files of the program-binary cache.
enum class MacroType : uint32_t {
    USE_BSP_SURFACE,
    USE_VERTEX_SKINNING,
    USE_VERTEX_ANIMATION,
    USE_VERTEX_SPRITE,
    USE_TCGEN_ENVIRONMENT,
    USE_TCGEN_LIGHTMAP,
    USE_LIGHT_MAPPING,
    USE_DELUXE_MAPPING,
    USE_HEIGHTMAP_IN_NORMALMAP,
    USE_RELIEF_MAPPING,
    USE_REFLECTIVE_SPECULAR,
    USE_SHADOWING,
    LIGHT_DIRECTIONAL,
    USE_DEPTH_FADE,
    USE_PHYSICAL_MAPPING,
    USE_ALPHA_TESTING,
};

// A switch that selects a variant of a program's GLSL. `permutation` below is a macro index: one bit per macro.
class GLCompileMacro {
public:
    GLCompileMacro(const GLCompileMacro&) = delete;
    GLCompileMacro& operator=(const GLCompileMacro&) = delete;

    const char* GetName() const;
    MacroType GetType() const { return type; }
    bool IsSetIn(size_t permutation) const { return (permutation & bit) != 0; }
    bool HasConflictingMacros(size_t permutation, const std::vector<GLCompileMacro*>& macros) const;
    bool MissesRequiredMacros(size_t permutation, const std::vector<GLCompileMacro*>& macros) const;
    uint32_t GetRequiredVertexAttributes() const;

    // The settings turn this feature off, so building its permutations ahead of time would be wasted.
    bool IsDisabledByCvars() const;

protected:
    // Drops when the program has MAX_SHADER_MACROS macros already.
    GLCompileMacro(GLShader* shader, MacroType type);
    ~GLCompileMacro() = default;

    void EnableMacro() { shader->activeMacros |= bit; }
    void DisableMacro() { shader->activeMacros &= ~bit; }

private:
    GLShader* shader;
    MacroType type;
    uint32_t bit;
};
