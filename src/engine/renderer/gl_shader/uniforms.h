// The uniform mix-ins. u_<Name> stands for the GLSL uniform of that name and gives a program SetUniform_<Name>.
//
// A set is valid only while the program is bound. Each permutation remembers its values, so that repeating one costs
// no GL call; only the two arrays are uploaded every time.

#pragma once

#include <cstdint>
#include <span>

#include <glm/fwd.hpp>

#include "renderer/gl_shader/base.h"

enum class colorGen_t : int32_t;
enum class alphaGen_t : int32_t;

class GLUniform1i : protected GLUniform {
protected:
    using Value = int32_t;
    GLUniform1i(GLShader* owner, const char* uniformName) : GLUniform(owner, uniformName, sizeof(int32_t)) {}
    void SetValue(Value value);
};

class GLUniform1f : protected GLUniform {
protected:
    using Value = float;
    GLUniform1f(GLShader* owner, const char* uniformName) : GLUniform(owner, uniformName, sizeof(float)) {}
    void SetValue(Value value);
};

class GLUniform2f : protected GLUniform {
protected:
    using Value = const glm::vec2&;
    GLUniform2f(GLShader* owner, const char* uniformName) : GLUniform(owner, uniformName, sizeof(float[2])) {}
    void SetValue(Value value);
};

class GLUniform3f : protected GLUniform {
protected:
    using Value = const glm::vec3&;
    GLUniform3f(GLShader* owner, const char* uniformName) : GLUniform(owner, uniformName, sizeof(float[3])) {}
    void SetValue(Value value);
};

class GLUniform4f : protected GLUniform {
protected:
    using Value = const glm::vec4&;
    GLUniform4f(GLShader* owner, const char* uniformName) : GLUniform(owner, uniformName, sizeof(float[4])) {}
    void SetValue(Value value);
};

class GLUniformMatrix4f : protected GLUniform {
protected:
    using Value = const glm::mat4&;
    GLUniformMatrix4f(GLShader* owner, const char* uniformName) : GLUniform(owner, uniformName, sizeof(float[16])) {}
    void SetValue(Value value, bool transpose = false);
};

class GLUniform4fv : protected GLUniform {
protected:
    using Value = std::span<const glm::vec4>;
    GLUniform4fv(GLShader* owner, const char* uniformName) : GLUniform(owner, uniformName, 0) {}
    void SetValue(Value value);
};

class GLUniformMatrix4fv : protected GLUniform {
protected:
    using Value = std::span<const glm::mat4>;
    GLUniformMatrix4fv(GLShader* owner, const char* uniformName) : GLUniform(owner, uniformName, 0) {}
    void SetValue(Value value, bool transpose = false);
};

// What follows the base is passed on to its SetValue.
#define DECLARE_UNIFORM(Name, Base, ...)                                                                               \
    class u_##Name : private Base {                                                                                    \
    public:                                                                                                            \
        explicit u_##Name(GLShader* owner) : Base(owner, "u_" #Name) {}                                                \
        void SetUniform_##Name(Value value) { SetValue(value __VA_OPT__(, ) __VA_ARGS__); }                            \
    }

DECLARE_UNIFORM(lightLayer, GLUniform1i);
DECLARE_UNIFORM(numLights, GLUniform1i);

DECLARE_UNIFORM(DeformMagnitude, GLUniform1f);
DECLARE_UNIFORM(DepthScale, GLUniform1f);
DECLARE_UNIFORM(EnvironmentInterpolation, GLUniform1f);
DECLARE_UNIFORM(FogDensity, GLUniform1f);
DECLARE_UNIFORM(FogEyeT, GLUniform1f);
DECLARE_UNIFORM(FresnelBias, GLUniform1f);
DECLARE_UNIFORM(FresnelPower, GLUniform1f);
DECLARE_UNIFORM(FresnelScale, GLUniform1f);
DECLARE_UNIFORM(InverseGamma, GLUniform1f);
DECLARE_UNIFORM(LightRadius, GLUniform1f);
DECLARE_UNIFORM(LightScale, GLUniform1f);
DECLARE_UNIFORM(LightWrapAround, GLUniform1f);
DECLARE_UNIFORM(PortalRange, GLUniform1f);
DECLARE_UNIFORM(RefractionIndex, GLUniform1f);
DECLARE_UNIFORM(ReliefDepthScale, GLUniform1f);
DECLARE_UNIFORM(ReliefOffsetBias, GLUniform1f);
DECLARE_UNIFORM(ShadowBlur, GLUniform1f);
DECLARE_UNIFORM(ShadowTexelSize, GLUniform1f);
DECLARE_UNIFORM(Time, GLUniform1f);
DECLARE_UNIFORM(VertexInterpolation, GLUniform1f);

DECLARE_UNIFORM(SpecularExponent, GLUniform2f);
DECLARE_UNIFORM(TexScale, GLUniform2f);

DECLARE_UNIFORM(blurVec, GLUniform3f);
DECLARE_UNIFORM(FogColor, GLUniform3f);
DECLARE_UNIFORM(LightColor, GLUniform3f);
DECLARE_UNIFORM(LightDir, GLUniform3f);
DECLARE_UNIFORM(LightGridOrigin, GLUniform3f);
DECLARE_UNIFORM(LightGridScale, GLUniform3f);
DECLARE_UNIFORM(LightOrigin, GLUniform3f);
DECLARE_UNIFORM(NormalScale, GLUniform3f);
DECLARE_UNIFORM(ViewOrigin, GLUniform3f);
DECLARE_UNIFORM(ViewUp, GLUniform3f);
DECLARE_UNIFORM(zFar, GLUniform3f);

DECLARE_UNIFORM(Color, GLUniform4f);
DECLARE_UNIFORM(FogDepthVector, GLUniform4f);
DECLARE_UNIFORM(FogDistanceVector, GLUniform4f);
DECLARE_UNIFORM(PortalPlane, GLUniform4f);
DECLARE_UNIFORM(ShadowParallelSplitDistances, GLUniform4f);

DECLARE_UNIFORM(LightAttenuationMatrix, GLUniformMatrix4f);
DECLARE_UNIFORM(ModelMatrix, GLUniformMatrix4f);
DECLARE_UNIFORM(ModelViewMatrix, GLUniformMatrix4f);
DECLARE_UNIFORM(ModelViewProjectionMatrix, GLUniformMatrix4f);
DECLARE_UNIFORM(TextureMatrix, GLUniformMatrix4f);
DECLARE_UNIFORM(UnprojectMatrix, GLUniformMatrix4f);
DECLARE_UNIFORM(ViewMatrix, GLUniformMatrix4f);

// These two take the plain matrix and have GL transpose it.
DECLARE_UNIFORM(ModelViewMatrixTranspose, GLUniformMatrix4f, /* transpose */ true);
DECLARE_UNIFORM(ProjectionMatrixTranspose, GLUniformMatrix4f, /* transpose */ true);

// Two vectors per bone: the rotation quaternion (x, y, z, w), then the translation with the scale in w.
DECLARE_UNIFORM(Bones, GLUniform4fv);

// One matrix per shadow map.
DECLARE_UNIFORM(ShadowMatrix, GLUniformMatrix4fv);

#undef DECLARE_UNIFORM

// The programs discard a fragment when |alpha + threshold| <= 1, which expresses every alpha test with one number.
class u_AlphaThreshold : private GLUniform1f {
public:
    explicit u_AlphaThreshold(GLShader* owner) : GLUniform1f(owner, "u_AlphaThreshold") {}

    // From the alpha-test field of a render-state word; the entity tests read the back end's active entity.
    void SetUniform_AlphaTest(uint32_t stateBits);
};

// The programs compute their colour as vertex colour * u_ColorModulate + u_Color.
class u_ColorModulate : private GLUniform4f {
public:
    explicit u_ColorModulate(GLShader* owner) : GLUniform4f(owner, "u_ColorModulate") {}

    void SetUniform_ColorModulate(Value value) { SetValue(value); }

    // Also makes the program ask for the colour attribute exactly when one of the generators reads it.
    void SetUniform_ColorModulate(colorGen_t colorGen, alphaGen_t alphaGen);
};

// The scene's dynamic lights. Without uniform buffer objects they come from a texture instead.
class u_Lights : public GLUniformBlock {
public:
    explicit u_Lights(GLShader* owner) : GLUniformBlock(owner, "u_Lights") {}
};

// The time that a material's deform steps run on.
class GLDeformStage : public u_Time {
public:
    using u_Time::u_Time;
};
