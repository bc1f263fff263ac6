// The uploads of uniform values, and the cache that skips the repeated ones.

#include "renderer/gl_shader/uniforms.h"

#include "renderer/tr_common/batch/generators.h"
#include "renderer/tr_common/cvars/dialect.h"
#include "renderer/tr_common/frame/back_end.h"
#include "renderer/tr_common/gl/gl_attribs.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/state_bits.h"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

#include <cstring>

namespace {

// Scales the alpha byte to 0..1, so 51 gives 0.2. backEnd.activeEntity must be set, as it is
// dereferenced unchecked.
float EntityAlpha()
{
    return backEnd.activeEntity->color.a / 255.0f;
}

// A fragment is discarded when its alpha lies within 1 of the negated threshold.
float AlphaThreshold(uint32_t stateBits)
{
    // With alpha in 0..1 the sum is at least 1.5, outside the discarded range, so every fragment
    // stays.
    constexpr float DISCARD_NONE = 1.5f;
    // alpha + (1 - limit) <= 1 holds exactly when alpha <= limit; the limit itself is discarded.
    const auto discardUpTo = [](float alpha) { return 1.0f - alpha; };
    // alpha - 1 - limit >= -1 holds exactly when alpha >= limit; again the limit itself is
    // discarded.
    const auto discardFrom = [](float alpha) { return -1.0f - alpha; };

    switch (stateBits & GLS_ALPHA_TEST_MASK) {
    case GLS_ALPHA_TEST_GT0:
        // Normally only alpha 0 is discarded, with threshold 1; r_dpBlend raises the cut to 0.5.
        return discardUpTo(r_dpBlend.Get() ? 0.5f : 0.0f);
    case GLS_ALPHA_TEST_LT128:
        return discardFrom(0.5f);
    case GLS_ALPHA_TEST_GE128:
        // Threshold 0.5: alpha 127/255 (0.498) sums to 0.998 and is discarded, while 128/255
        // (0.502) sums to 1.002 and stays.
        return discardUpTo(0.5f);
    case GLS_ALPHA_TEST_LTENT:
        // Compares with the complement of the entity's alpha: at entity alpha 0.2, fragments from
        // 0.8 upwards are discarded.
        return discardFrom(1.0f - EntityAlpha());
    case GLS_ALPHA_TEST_GTENT:
        return discardUpTo(EntityAlpha());
    default:
        return DISCARD_NONE;
    }
}

// The factor for the vertex colour in vertex colour * modulate + u_Color. OneMinusVertex gives -1,
// so u_Color has to supply the 1; other generators give 0, which leaves u_Color alone. One
// template serves both the colour and the alpha enum.
template <class Generator>
float VertexColorFactor(Generator generator)
{
    return generator == Generator::Vertex ? 1.0f : generator == Generator::OneMinusVertex ? -1.0f : 0.0f;
}

} // namespace

// Registers the uniform with its program by address, so the object must stay where it is while the
// list is in use. The GLShader part must already be constructed, since its list is appended to
// here.
GLUniform::GLUniform(GLShader* shader, const char* name, size_t size) : shader(shader), name(name), size(size)
{
    shader->uniforms.push_back(this);
}

// Compares values and not bytes, so that -0 is no change from 0.
template <class T>
bool GLUniform::UpdateCache(const T& value)
{
    // The slot belongs to the bound permutation, so currentProgram must be set, and T must fit the
    // size given to the constructor. Copying through memcpy avoids any demand on the slot's
    // alignment.
    std::byte* slot = shader->currentProgram->uniformCache.data() + cacheOffset;
    T cached;
    std::memcpy(static_cast<void*>(&cached), slot, sizeof(T));
    if (cached == value) {
        return false;
    }
    // The new value is stored before GL has it, so a caller that gets true must upload it, or
    // later repeats would be skipped wrongly.
    std::memcpy(slot, &value, sizeof(T));
    return true;
}

// The log line comes before the cache check, so the log also shows sets that cause no GL call. The
// other cached setters work the same way.
void GLUniform1i::SetValue(Value value)
{
    GLimp_LogComment("GLSL_SetUniform1i( %s, shader: %s, value: %d ) ---\n", name, shader->ProgramName(), value);
    if (UpdateCache(value)) {
        glUniform1i(Location(), value);
    }
}

void GLUniform1f::SetValue(Value value)
{
    GLimp_LogComment("GLSL_SetUniform1f( %s, shader: %s, value: %f ) ---\n", name, shader->ProgramName(), value);
    if (UpdateCache(value)) {
        glUniform1f(Location(), value);
    }
}

void GLUniform2f::SetValue(Value value)
{
    GLimp_LogComment("GLSL_SetUniform2f( %s, shader: %s, value: [ %f, %f ] ) ---\n", name, shader->ProgramName(),
                     value.x, value.y);
    if (UpdateCache(value)) {
        glUniform2f(Location(), value.x, value.y);
    }
}

void GLUniform3f::SetValue(Value value)
{
    GLimp_LogComment("GLSL_SetUniform3f( %s, shader: %s, value: [ %f, %f, %f ] ) ---\n", name, shader->ProgramName(),
                     value.x, value.y, value.z);
    if (UpdateCache(value)) {
        glUniform3f(Location(), value.x, value.y, value.z);
    }
}

void GLUniform4f::SetValue(Value value)
{
    GLimp_LogComment("GLSL_SetUniform4f( %s, shader: %s, value: [ %f, %f, %f, %f ] ) ---\n", name,
                     shader->ProgramName(), value.x, value.y, value.z, value.w);
    if (UpdateCache(value)) {
        glUniform4f(Location(), value.x, value.y, value.z, value.w);
    }
}

void GLUniformMatrix4f::SetValue(Value m, bool transpose)
{
    GLimp_LogComment("GLSL_SetUniformMatrix4f( %s, shader: %s, transpose: %d, "
                     "[ %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %f ] ) ---\n",
                     name, shader->ProgramName(), int{transpose}, m[0].x, m[0].y, m[0].z, m[0].w, m[1].x, m[1].y,
                     m[1].z, m[1].w, m[2].x, m[2].y, m[2].z, m[2].w, m[3].x, m[3].y, m[3].z, m[3].w);
    // The cache compares the matrix without the transpose flag. That suffices because each matrix
    // uniform passes one fixed flag.
    if (UpdateCache(m)) {
        glUniformMatrix4fv(Location(), 1, transpose, &m[0].x);
    }
}

// Skips UpdateCache: the array classes register with size 0 and so have no slot of their own for a
// value. The span's length becomes the GL count.
void GLUniform4fv::SetValue(Value vectors)
{
    GLimp_LogComment("GLSL_SetUniform4fv( %s, shader: %s, numV: %d ) ---\n", name, shader->ProgramName(),
                     vectors.size());
    glUniform4fv(Location(), static_cast<GLsizei>(vectors.size()), reinterpret_cast<const float*>(vectors.data()));
}

void GLUniformMatrix4fv::SetValue(Value matrices, bool transpose)
{
    GLimp_LogComment("GLSL_SetUniformMatrix4fv( %s, shader: %s, numMatrices: %d, transpose: %d ) ---\n", name,
                     shader->ProgramName(), matrices.size(), int{transpose});
    glUniformMatrix4fv(Location(), static_cast<GLsizei>(matrices.size()), transpose,
                       reinterpret_cast<const float*>(matrices.data()));
}

void u_AlphaThreshold::SetUniform_AlphaTest(uint32_t stateBits)
{
    SetValue(AlphaThreshold(stateBits));
}

void u_ColorModulate::SetUniform_ColorModulate(colorGen_t colorGen, alphaGen_t alphaGen)
{
    GLimp_LogComment(
        "--- u_ColorModulate::SetUniform_ColorModulate( program = %s, colorGen = %s, alphaGen = %s ) ---\n",
        shader->ProgramName(), colorGen, alphaGen);

    // Colour and alpha are chosen separately: a Vertex colour with a constant alpha gives (1, 1,
    // 1, 0).
    const glm::vec4 modulate(glm::vec3(VertexColorFactor(colorGen)), VertexColorFactor(alphaGen));
    // One non-zero factor is enough to need the attribute. The overload that takes a finished
    // vector leaves this request untouched.
    shader->SetExtraVertexAttribs(ATTRIB_COLOR, modulate != glm::vec4(0));
    SetValue(modulate);
}

GLUniformBlock::GLUniformBlock(GLShader* shader, const char* name) : shader(shader), name(name)
{
    shader->uniformBlocks.push_back(this);
}

// A program has at most one block, whose index and default binding point are therefore both 0.
void GLUniformBlock::SetBuffer(uint32_t buffer)
{
    const GLuint index = shader->currentProgram->uniformBlockIndexes[locationIndex];
    // GL reports this index for a block that the linked program does not use; there is then
    // nothing to bind.
    if (index != GL_INVALID_INDEX) {
        glBindBufferBase(GL_UNIFORM_BUFFER, index, buffer);
    }
}
