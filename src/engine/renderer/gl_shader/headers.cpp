// Generates the GLSL that tells every text about the context and the settings.

#include "renderer/gl_shader/text.h"

#include "core/text/format.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/cvars/extensions.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/gl/gl_state.h"
#include "renderer/tr_common/globals/globals.h"
#include "renderer/tr_common/scene/scene_light.h"
#include "renderer/tr_common/scene/shadow_mode.h"
#include "renderer/tr_image/registry.h"

#include <numbers>

namespace {

// The last version with attribute, varying and one lookup function per kind of texture.
constexpr int GLSL_LEGACY = 120;
// From 150 on, the #version line can name a profile; lower versions get an empty one.
constexpr int GLSL_FIRST_WITH_PROFILES = 150;

// Newer GLSL picks the lookup by the sampler's type, through one overloaded function. These
// defines let texts that use the old names compile there too.
constexpr std::string_view LEGACY_LOOKUP_NAMES = "#define textureCube texture\n"
                                                 "#define texture2D texture\n"
                                                 "#define texture2DProj textureProj\n"
                                                 "#define texture3D texture\n";

bool IsLegacyGLSL()
{
    return glConfig2.glslVersion <= GLSL_LEGACY;
}

// The #ifndef lets an earlier definition of the name win. The exponent form keeps whole numbers
// floating: 1 becomes 1.00000000e+00, which GLSL does not take for an int. Nine significant digits
// are enough to give back the same 32-bit float.
void AddDefine(std::string& text, std::string_view name, float value)
{
    text += Str::Format("#ifndef %s\n#define %s %.8e\n#endif\n", name, name, value);
}

void AddDefine(std::string& text, std::string_view name, glm::vec2 value)
{
    text += Str::Format("#ifndef %s\n#define %s vec2(%.8e, %.8e)\n#endif\n", name, name, value.x, value.y);
}

// Off leaves the name undefined, so the texts have to test whether it exists and not what it is
// worth. Callers pass cvar integers, and any number but 0 counts as on. The leading :: below is
// needed: inside this namespace the float and vec2 overloads hide the int one, and a plain call
// would write 1.00000000e+00.
void AddSwitch(std::string& text, std::string_view name, bool on)
{
    if (on) {
        ::AddDefine(text, name, 1);
    }
}

// Zero leaves the name undefined, so one define serves both as a switch and as a number, such as a
// debug mode. The :: selects the int overload here too.
void AddNumberUnlessZero(std::string& text, std::string_view name, int value)
{
    if (value != 0) {
        ::AddDefine(text, name, value);
    }
}

// Unlike the defines, this has no guard: the same name added twice to one text would be a GLSL
// redefinition error.
void AddConstant(std::string& text, std::string_view name, float value)
{
    text += Str::Format("const float %s = %.8e;\n", name, value);
}

// The preprocessor cannot see constants, so a macro that stands for itself tells the texts that this one exists.
void AddConstantUnlessZero(std::string& text, std::string_view name, float value)
{
    // A value of 0.5 gives a constant of 5.00000000e-01 and a define of the name as itself. The
    // preprocessor does not expand a macro within its own expansion, so uses of the name still
    // reach the constant.
    if (value != 0) {
        AddConstant(text, name, value);
        text += Str::Format("#define %s %s\n", name, name);
    }
}

// Defines exactly one of ESM, EVSM and VSM. Every mode that is neither ESM nor EVSM ends up as
// VSM, so the caller has to keep out the modes that use no shadow maps.
void AddShadowTechnique(std::string& text)
{
    constexpr float EVSM_EXPONENT = 42; // the largest whose squared warp fits a 32-bit float
    const int mode = r_shadows->integer;

    if (mode == SHADOWING_ESM16 || mode == SHADOWING_ESM32) {
        AddSwitch(text, "ESM", true);
    } else if (mode == SHADOWING_EVSM32) {
        AddSwitch(text, "EVSM", true);
        text += Str::Format("const vec2 %s = vec2(%.8e, %.8e);\n", "r_EVSMExponents", EVSM_EXPONENT, EVSM_EXPONENT);
        AddSwitch(text, "r_EVSMPostProcess", r_evsmPostProcess->integer);
    } else {
        AddSwitch(text, "VSM", true);
        AddSwitch(text, "VSM_CLAMP", glConfig.hardwareClass == GLHW_R300);
    }

    // The smaller epsilon needs both the OpenGL 3 driver class and 32-bit variance maps. Every
    // other combination gets 0.0001, ESM and EVSM included, so the constant exists for each
    // technique.
    const bool fullPrecision = glConfig.driverClass == GLDRV_OPENGL3 && mode == SHADOWING_VSM32;
    AddConstant(text, "VSM_EPSILON", fullPrecision ? 0.000001f : 0.0001f);
}

void AddShadowConstants(std::string& text)
{
    constexpr int SOFT_SHADOWS_PCSS = 6;

    AddShadowTechnique(text);
    AddConstantUnlessZero(text, "r_lightBleedReduction", r_lightBleedReduction->value);
    AddConstantUnlessZero(text, "r_overDarkeningFactor", r_overDarkeningFactor->value);
    AddConstantUnlessZero(text, "r_shadowMapDepthScale", r_shadowMapDepthScale->value);
    AddNumberUnlessZero(text, "r_debugShadowMaps", r_debugShadowMaps->integer);

    if (r_softShadows->integer == SOFT_SHADOWS_PCSS) {
        AddSwitch(text, "PCSS", true);
    } else if (r_softShadows->integer != 0) {
        // A setting of 2 gives 3 samples. With PCSS this constant does not exist, so the texts
        // must not use it there.
        AddConstantUnlessZero(text, "r_PCFSamples", r_softShadows->value + 1.0f);
    }

    // The number is part of the name and the define has no value: 3 splits define
    // r_parallelShadowSplits_3, which a text can test with #ifdef.
    if (r_parallelShadowSplits->integer != 0) {
        const std::string name = Str::Format("r_parallelShadowSplits_%d", r_parallelShadowSplits->integer);
        text += Str::Format("#ifndef %s\n#define %s\n#endif\n", name, name);
    }
    AddSwitch(text, "r_showParallelShadowSplits", r_showParallelShadowSplits->integer);
}

void AddSkinningConstants(std::string& text)
{
    constexpr int BONES_WITHOUT_SKINNING = 4;
    AddSwitch(text, "r_vertexSkinning", glConfig2.gpuSkinning);
    // The constant exists without skinning too, so that the texts can use it without a condition.
    text += Str::Format("const int %s = %d;\n", "MAX_GLSL_BONES",
                        glConfig2.gpuSkinning ? glConfig2.gpuSkinningBonesMax : BONES_WITHOUT_SKINNING);
}

} // namespace

// Written without a decimal point, so the value is an int in GLSL and can also be compared in an
// #if.
void AddDefine(std::string& text, std::string_view name, int value)
{
    text += Str::Format("#ifndef %s\n#define %s %d\n#endif\n", name, name, value);
}

// There are three outcomes. A feature that the GLSL version contains gets only its HAVE_ define;
// one that the driver offers as an extension gets the #extension line as well; one that is
// switched off or missing gets nothing. With a minimum of 400, version 330 needs the extension
// line and version 410 does not.
void addExtension(std::string& text, bool enabled, int minGlslVersion, bool supported, std::string_view name)
{
    const bool builtIn = glConfig2.glslVersion >= minGlslVersion;
    if (!enabled || !(builtIn || supported)) {
        return;
    }
    if (!builtIn) {
        text += Str::Format("#extension GL_%s : require\n", name);
    }
    text += Str::Format("#define HAVE_%s 1\n", name);
}

// GLSL wants #version before everything else, and #extension before any ordinary code, so this
// text has to be the first one handed to the compiler.
std::string GenVersionDeclaration()
{
    const char* profile = "";
    if (glConfig2.glslVersion >= GLSL_FIRST_WITH_PROFILES) {
        profile = glConfig2.coreProfile ? "core" : "compatibility";
    }

    std::string text = Str::Format("#version %d %s\n", glConfig2.glslVersion, profile);
    addExtension(text, glConfig2.textureGather, 400, GLEW_ARB_texture_gather, "ARB_texture_gather");
    addExtension(text, r_ext_gpu_shader4->integer, 130, GLEW_EXT_gpu_shader4, "EXT_gpu_shader4");
    addExtension(text, r_arb_gpu_shader5->integer, 400, GLEW_ARB_gpu_shader5, "ARB_gpu_shader5");
    addExtension(text, r_arb_uniform_buffer_object->integer, 140, GLEW_ARB_uniform_buffer_object,
                 "ARB_uniform_buffer_object");
    return text;
}

// This smoothstep hides the built-in vector forms, so the texts use only the scalar one.
std::string GenCompatHeader()
{
    if (!IsLegacyGLSL()) {
        return "";
    }
    return "float smoothstep(float edge0, float edge1, float x) { "
           "float t = clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0); return t * t * (3.0 - 2.0 * t); }\n";
}

// Lets one vertex text serve both dialects. OUT(flat) becomes "flat out" in newer GLSL, while the
// legacy form drops the mode and leaves "varying".
std::string GenVertexHeader()
{
    if (IsLegacyGLSL()) {
        return "#define IN attribute\n#define OUT(mode) varying\n";
    }
    return std::string("#define IN in\n#define OUT(mode) mode out\n").append(LEGACY_LOOKUP_NAMES);
}

// In each of the three forms a text declares its result with DECLARE_OUTPUT and writes to
// outputColor. Legacy GLSL without gpu_shader4 has no outputs of its own, so there the declaration
// expands to nothing and outputColor stands for gl_FragColor.
std::string GenFragmentHeader()
{
    if (!IsLegacyGLSL()) {
        return std::string("#define IN(mode) mode in\n#define DECLARE_OUTPUT(type) out type outputColor;\n")
            .append(LEGACY_LOOKUP_NAMES);
    }
    if (glConfig2.gpuShader4) {
        return "#define IN(mode) varying\n#define DECLARE_OUTPUT(type) varying out type outputColor;\n";
    }
    return "#define IN(mode) varying\n#define outputColor gl_FragColor\n#define DECLARE_OUTPUT(type) /* empty*/\n";
}

// The texts see a setting mostly through the presence of its name. The result also enters the
// checksum of each GLShader, so changing one of these settings makes ProgramBinaryCache::Load
// reject binaries built with the old value.
std::string GenEngineConstants()
{
    std::string text;
    // Without float textures, or with a mode below SHADOWING_ESM16, the texts get no shadow
    // technique and none of its constants.
    if (r_shadows->integer >= SHADOWING_ESM16 && glConfig2.floatTextures) {
        AddShadowConstants(text);
    }

    AddNumberUnlessZero(text, "r_dynamicLight", r_dynamicLight->integer);
    AddSwitch(text, "r_precomputedLighting", r_precomputedLighting->integer);
    AddSwitch(text, "r_showLightMaps", r_showLightMaps->integer);
    AddSwitch(text, "r_showDeluxeMaps", r_showDeluxeMaps->integer);
    AddSwitch(text, "r_showNormalMaps", r_showNormalMaps->integer);
    AddSwitch(text, "r_showMaterialMaps", r_showMaterialMaps->integer);
    AddSkinningConstants(text);

    AddConstantUnlessZero(text, "r_wrapAroundLighting", r_wrapAroundLighting->value);
    AddSwitch(text, "r_halfLambertLighting", r_halfLambertLighting->integer);
    if (r_rimLighting->integer != 0) {
        AddSwitch(text, "r_rimLighting", true);
        // Added without a check for zero, because the texts may use the exponent whenever
        // r_rimLighting is defined.
        AddConstant(text, "r_RimExponent", r_rimExponent->value);
    }

    AddSwitch(text, "r_showLightTiles", r_showLightTiles->integer);
    AddSwitch(text, "r_normalMapping", r_normalMapping->integer);
    AddSwitch(text, "r_liquidMapping", r_liquidMapping->integer);
    AddSwitch(text, "r_specularMapping", r_specularMapping->integer);
    AddSwitch(text, "r_physicalMapping", r_physicalMapping->integer);
    AddSwitch(text, "r_glowMapping", r_glowMapping->integer);
    return text;
}

// Outside the unnamed namespace all overloads of AddDefine are visible, so the type of the
// argument decides the literal: an int stays whole, a float gets an exponent and a vec2 a
// constructor. The scales are defined even when they are 0, unlike the switches.
std::string GenBuildDefinitions()
{
    std::string text;
    AddSwitch(text, "TEXTURE_RG", glConfig2.rgTextures);
    AddSwitch(text, "UNIFORM_BUFFER_OBJECT", glConfig2.uniformBuffers);
    AddSwitch(text, "TEXTURE_INTEGER", glConfig2.integerTextures);

    AddDefine(text, "r_AmbientScale", r_ambientScale->value);
    AddDefine(text, "r_SpecularScale", r_specularScale->value);
    AddDefine(text, "r_zNear", r_znear->value);
    AddDefine(text, "M_PI", std::numbers::pi_v<float>);

    AddDefine(text, "MAX_SHADOWMAPS", MAX_SHADOWMAPS);
    AddDefine(text, "MAX_REF_LIGHTS", MAX_REF_LIGHTS);
    AddDefine(text, "TILE_SIZE", LIGHT_TILE_SIDE);

    AddDefine(text, "r_FBufSize", glm::vec2(glConfig.windowWidth, glConfig.windowHeight));
    AddDefine(text, "r_tileStep", glState.lightTileScale);
    // Ends the generated part and restarts the line count for the text that follows.
    // NumberedListing looks for exactly this line, so the two must stay the same.
    return text + "#line 0\n";
}
