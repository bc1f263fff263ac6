// The deform vertex shaders: one for each distinct list of deform steps.

#include "renderer/gl_shader/deforms.h"

#include "core/log/log.h"
#include "renderer/gl_shader/compiler.h"
#include "renderer/gl_shader/manager.h"
#include "renderer/tr_common/batch/deform.h"

#include <GL/glew.h>

#include <cmath>

namespace {

// Collects the items of one step, and notices what GLSL could not compile.
class StepWriter {
public:
    template <class... Floats>
    void Add(std::string_view format, Floats... numbers)
    {
        // A NaN or an infinity would be printed as a word and not as a GLSL number. The old value
        // takes part in the chain, so one bad number spoils the whole step, whatever is added
        // later.
        valid = (valid && ... && std::isfinite(numbers));
        text += Str::Format(format, numbers...);
    }

    // Appends the bare name; the caller adds the parenthesised arguments right after it. The range
    // check keeps an unknown function from indexing past genFuncNames.
    void AddWaveName(genFunc_t func)
    {
        const auto index = static_cast<size_t>(func);
        if (func == genFunc_t::None || index >= genFuncNames.size()) {
            valid = false;
        } else {
            text += genFuncNames[index];
        }
    }

    bool IsValid() const { return valid; }
    const std::string& Text() const { return text; }

private:
    std::string text;
    bool valid = true;
};

StepWriter WriteStep(const deformStage_t& deform)
{
    constexpr float NORMAL_NOISE_SCALE = 0.98f; // keeps a full amplitude from cancelling the normal
    constexpr float BULGE_SPEED_SCALE = 0.001f;
    const waveForm_t& wave = deform.deformationWave;
    const glm::vec3& vector = deform.moveVector;

    StepWriter step;
    switch (deform.deformation) {
    case deform_t::Wave:
        step.Add("DSTEP_LOAD_POS(1.0, 1.0, 1.0) ");
        step.AddWaveName(wave.func);
        step.Add("(%f, %f, %f) ", wave.phase, deform.deformationSpread, wave.frequency);
        step.Add("DSTEP_LOAD_NORM(1.0, 1.0, 1.0) ");
        step.Add("DSTEP_MODIFY_POS(%f, %f, 1.0) ", wave.base, wave.amplitude);
        break;
    case deform_t::Normal:
        step.Add("DSTEP_LOAD_POS(1.0, 1.0, 1.0) ");
        step.Add("DSTEP_NOISE(0.0, 0.0, %f) ", wave.frequency);
        step.Add("DSTEP_MODIFY_NORM(0.0, %f, 1.0) ", wave.amplitude * NORMAL_NOISE_SCALE);
        break;
    case deform_t::Bulge:
        step.Add("DSTEP_LOAD_TC(1.0, 0.0, 0.0) ");
        // A bulgeSpeed of 500 is written as 500 * 0.001 = 0.5.
        step.Add("DSTEP_SIN(0.0, %f, %f) ", deform.bulgeWidth, deform.bulgeSpeed * BULGE_SPEED_SCALE);
        step.Add("DSTEP_LOAD_NORM(1.0, 1.0, 1.0) ");
        step.Add("DSTEP_MODIFY_POS(0.0, %f, 1.0) ", deform.bulgeHeight);
        break;
    case deform_t::Move:
        step.AddWaveName(wave.func);
        step.Add("(%f, 0.0, %f) ", wave.phase, wave.frequency);
        // Where Wave loads the normal before it modifies the position, Move loads the vector of
        // the material.
        step.Add("DSTEP_LOAD_VEC(%f, %f, %f) ", vector.x, vector.y, vector.z);
        step.Add("DSTEP_MODIFY_POS(%f, %f, 1.0) ", wave.base, wave.amplitude);
        break;
    case deform_t::RotGrow:
        step.Add("DSTEP_LOAD_POS(1.0, 1.0, 1.0) ");
        step.Add("DSTEP_ROTGROW(%f, %f, %f) ", vector.x, vector.y, vector.z);
        step.Add("DSTEP_LOAD_COLOR(1.0, 1.0, 1.0) ");
        step.Add("DSTEP_MODIFY_COLOR(-1.0, 1.0, 0.0) ");
        break;
    // A type not listed above yields an empty but valid step, so it adds nothing and causes no
    // warning.
    default:
        break;
    }
    return step;
}

} // namespace

// The result has no newline at its end, so the caller must add one before any other GLSL. An empty
// list gives the bare define, which is the key of deform index 0.
std::string BuildDeformSteps(std::span<const deformStage_t> deforms)
{
    std::string steps = "#define DEFORM_STEPS ";
    for (const deformStage_t& deform : deforms) {
        const StepWriter step = WriteStep(deform);
        // Only the invalid step is dropped; the rest of the list keeps its order.
        if (step.IsValid()) {
            steps += step.Text();
        } else {
            Log::Warn("Ignoring a vertex deform that has no wave function or a number that is not finite");
        }
    }
    return steps;
}

// The generated text is the key, so materials whose steps come out as the same text share one
// shader and one index.
int GLShaderManager::getDeformShaderIndex(const deformStage_t* deforms, int numDeforms)
{
    const std::string steps = BuildDeformSteps({deforms, static_cast<size_t>(numDeforms)});
    if (const auto known = deformShaderLookup.find(steps); known != deformShaderLookup.end()) {
        return known->second;
    }

    // A failed build stores nothing, so that the next material with these steps tries again.
    const int index = static_cast<int>(deformShaders.size());
    // Compiling comes before both insertions, because it may throw. The index was taken before the
    // push, so with 3 shaders stored the new one gets 3.
    deformShaders.push_back(CompileDeformShader(steps));
    deformShaderLookup.emplace(steps, index);
    return index;
}

// Materials outlive a restart of the programs, and keep their deform indexes.
void GLShaderManager::RestoreDeformShaders()
{
    // Reserves index 0 for "no deforms", which GLShader::BindProgram relies on as its fallback. On
    // a restart the key exists already and emplace changes nothing.
    deformShaderLookup.emplace(BuildDeformSteps({}), 0);
    // Each key was added together with one shader, so the indexes run from 0 to size - 1 without
    // gaps and the size of the lookup fits the table.
    deformShaders.resize(deformShaderLookup.size());
    for (const auto& [steps, index] : deformShaderLookup) {
        deformShaders[index] = CompileDeformShader(steps);
    }
}

uint32_t GLShaderManager::CompileDeformShader(const std::string& steps) const
{
    return CompileShader("deformVertexes", steps + "\n#line 0\n" + GetShaderText("glsl/deformVertexes_vp.glsl"),
                         {&GLVersionDeclaration, &GLVertexHeader}, GL_VERTEX_SHADER);
}
