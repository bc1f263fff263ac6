// The owner of the GPU programs: it prepares their texts, builds their permutations and keeps the deform vertex
// shaders. Every operation needs the GL context current on the calling thread, and reports failure by throwing
// ShaderException.

#pragma once

#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "renderer/gl_shader/base.h"
#include "renderer/gl_shader/binary_cache.h"
#include "renderer/gl_shader/text.h"

struct deformStage_t;

class GLShaderManager {
public:
    // Generates the headers and the driver hash from the context and the cvars, and compiles the shader of every deform
    // index given out so far. Comes before the first program.
    void Start();

    // Creates a program, assembles its texts and queues it for buildAll.
    template <class Program>
    void load(Program*& pointer)
    {
        auto program = std::make_unique<Program>(this);
        Program* created = program.get();
        Adopt(std::move(program));
        pointer = created;
    }

    // Destroys all programs and deform shaders. Deform indexes stay valid: the next start compiles their shaders again.
    void freeAll();

    // Builds, at deform index 0, every permutation of the queued programs that the settings can lead to.
    void buildAll();

    // Builds one permutation, unless it exists or its macros rule each other out.
    void buildPermutation(GLShader* shader, int macroIndex, int deformIndex);

    // The deform index to bind programs with for these steps; equal lists share one. No steps give 0.
    // Throws ShaderException when the steps do not build; nothing is stored then.
    int getDeformShaderIndex(const deformStage_t* deforms, int numDeforms);

    // Whether the texts of the existing programs still are what the cvars and the window would give now.
    bool AreConstantsCurrent() const;

private:
    void Adopt(std::unique_ptr<GLShader> shader);
    void InitShader(GLShader* shader) const;
    std::string BuildGPUShaderText(std::string_view mainShaderName, std::string_view libNames, uint32_t type) const;

    void RestoreDeformShaders();
    uint32_t CompileDeformShader(const std::string& steps) const;

    void CompileGPUShaders(GLShader* shader, int macroIndex) const;
    void CompileAndLink(GLShader* shader, uint32_t program, int macroIndex, int deformIndex) const;
    static void PrepareUniforms(const GLShader* shader, shaderProgram_t* program);

    std::queue<GLShader*> buildQueue;
    std::vector<std::unique_ptr<GLShader>> shaders;
    std::unordered_map<std::string, int> deformShaderLookup; // steps text to deform index; outlives the shaders
    std::vector<uint32_t> deformShaders;                     // vertex shader objects by deform index
    int totalBuildTime = 0;                                  // milliseconds
    ProgramBinaryCache binaryCache;

    GLHeader GLVersionDeclaration;
    GLHeader GLCompatHeader;
    GLHeader GLVertexHeader;
    GLHeader GLFragmentHeader;
    GLHeader GLEngineConstants;
    std::string buildDefinitions; // as they were put into the programs' texts
};

// Never destroyed: at exit there may be no context to delete the programs in.
extern GLShaderManager& gl_shaderManager;
