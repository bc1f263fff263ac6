// Classifying the driver and choosing the OpenGL extensions.
#include "renderer/tr_init/capabilities.h"

#include "core/error.h"
#include "core/text/c_strings.h"
#include "core/text/strings.h"
#include "renderer/public/skeleton.h"
#include "renderer/tr_common/cvars/buffers.h"
#include "renderer/tr_common/cvars/extensions.h"
#include "renderer/tr_common/cvars/window.h"
#include "renderer/tr_common/gl/gl_debug.h"
#include "renderer/tr_common/gl/window_system.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <span>

namespace {

// Reads the driver's texts and limits from the current OpenGL context and settles in glConfig and
// glConfig2 which features the renderer uses. R_QueryCapabilities drives it: the texts come first,
// since the classification searches them, and the choosers follow, most of them passing through
// LoadExt, which weighs what the driver offers against a cvar. The driver class and the core
// profile flag are read here before anything sets them, so they must be filled in beforehand, and
// GLEW must be initialized. Later steps lean on earlier ones: anisotropic filtering, for instance,
// depends on the software rasterizer flag that Classify sets.
struct ClassName {
    const char* reported;
    const char* forcedAs; // in the forcing cvar; null when the class cannot be forced
};

// By glDriverClass_t and glHardwareClass_t.
constexpr ClassName reportDriverType[] = {
    {"integrated", "icd"}, {"stand-alone", "standalone"}, {"OpenGL 3+", "opengl3"}, {"Mesa", nullptr}};
// An entry's position is its enum value: the report functions index by the class, and ForceClass
// casts a position back to a class. Reordering either the table or the enum alone would mislabel
// classes.
constexpr ClassName reportHardwareType[] = {{"generic", "generic"}, {"ATI R300", "r300"}};

// Parts of the renderer strings of drivers that rasterize on the processor, matched without regard to case.
constexpr const char* SOFTWARE_RASTERIZERS[] = {
    "llvmpipe",                // Mesa's, also under the Vulkan layer as "zink (llvmpipe ...)"
    "softpipe",                // Mesa's reference rasterizer
    "Software Rasterizer",     // Mesa's classic swrast
    "SwiftShader",             // Google's
    "Basic Render Driver",     // Microsoft's WARP behind Mesa's D3D12 layer
    "GDI Generic",             // Windows' own OpenGL 1.1
    "Apple Software Renderer", // macOS's fallback
};

// Whether the renderer string names one of them.
bool softwareRasterizer = false;

// Bits to be combined with |. Optional is the absence of the others, so it can't be tested with &.
enum ExtensionFlags {
    EXTENSION_OPTIONAL = 0,
    EXTENSION_REQUIRED = 2,
    EXTENSION_CORE = 4, // part of every core profile, which need not list it
};

// Only for names that yield a single integer, as there is room for just one. The zero start
// matters: a query that OpenGL rejects writes nothing, so the result is then 0.
int GetInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Takes the array by reference so that its size is deduced and passed on as the bound; a plain
// pointer does not compile here.
template <size_t Size>
void CopyDriverText(char (&text)[Size], GLenum name)
{
    Mv_strncpyz(text, reinterpret_cast<const char*>(glGetString(name)), Size);
}

// Matches anywhere in the text, even inside a word, so the part must be specific enough by itself.
bool Mentions(const char* text, const char* part)
{
    return Mv_stristr(text, part) != nullptr;
}

// Whether the extension is to be used.
bool LoadExt(int flags, bool present, const char* name, bool wanted)
{
    const Log::Logger log = glConfigLog.WithoutSuppression();
    // A core profile may leave out of its list what it has built in, so there the core flag counts
    // as presence even when GLEW reports nothing. Presence alone isn't enough: the result is still
    // what the caller wanted.
    if (present || ((flags & EXTENSION_CORE) && glConfig2.coreProfile)) {
        log.Notice(wanted ? "...using GL_%s" : "...ignoring GL_%s", name);
        return wanted;
    }
    // Reached only when the extension is neither listed nor implied by the profile. The error ends
    // the start-up, which is why callers can ignore the result for required extensions.
    if (flags & EXTENSION_REQUIRED) {
        Sys::Error("Required extension GL_%s is missing", name);
    }
    log.Notice("...GL_%s not found", name);
    return false;
}

// A macro because the name is used both as a token and as text: ARB_sync becomes the GLEW_ARB_sync
// flag and the string "ARB_sync". The name is therefore written without its GL_ prefix, which the
// log messages add.
#define LOAD_EXTENSION(flags, name, wanted) LoadExt(flags, GLEW_##name, #name, wanted)

// Tests the floating-point value, so a fraction such as 0.5 and a negative number both count as
// on.
bool IsOn(const cvar_t* cvar)
{
    return cvar->value != 0.0f;
}

void ReadExtensionList()
{
    // Core profiles removed the single string with all extensions, so an OpenGL 3 driver is asked
    // for each name by index. The names are joined with single spaces to give the same form as the
    // old string.
    if (glConfig.driverClass != GLDRV_OPENGL3) {
        CopyDriverText(glConfig.extensionsText, GL_EXTENSIONS);
        return;
    }
    std::string names;
    const int count = GetInteger(GL_NUM_EXTENSIONS);
    for (int i = 0; i < count; ++i) {
        names += Str::Format(i == 0 ? "%s" : " %s", reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i)));
    }
    Mv_strncpyz(glConfig.extensionsText, names);
}

void ReadDriverTexts()
{
    CopyDriverText(glConfig.vendorText, GL_VENDOR);
    CopyDriverText(glConfig.rendererText, GL_RENDERER);
    CopyDriverText(glConfig.versionText, GL_VERSION);
    // Drops one trailing line feed, which would break up the log lines. With "abc\n" the size is 4
    // and index 3 becomes the terminator. An empty text fails the test, so the subtraction can't
    // wrap around.
    if (const std::string_view renderer = glConfig.rendererText; renderer.ends_with('\n')) {
        glConfig.rendererText[renderer.size() - 1] = '\0';
    }
    ReadExtensionList();
}

// Sets `value` to the class that the cvar names, if it names one.
template <typename Class>
bool ForceClass(const char* cvarName, std::span<const ClassName> names, Class& value)
{
    const cvar_t* cvar = ri.Cvar_Get(cvarName, "", Cvar::LEGACY_LATCH);
    for (size_t i = 0; i < names.size(); ++i) {
        // The null test must come first, as the Mesa entry has no name to compare with. For
        // "opengl3" the loop stops at index 2, and that becomes the class. A text that matches
        // nothing leaves the detected class untouched.
        if (names[i].forcedAs && Str::IsIEqual(cvar->string, names[i].forcedAs)) {
            value = static_cast<Class>(i);
            return true;
        }
    }
    return false;
}

// The source starts the sentence, as in "Detected" or "User has forced". The class is used as an
// index without a check, so it must be within the table.
void ReportDriverClass(const char* source)
{
    glConfigLog.Notice("%s graphics driver class '%s'", source, reportDriverType[glConfig.driverClass].reported);
}

void ReportHardwareClass(const char* source)
{
    glConfigLog.Notice("%s graphics hardware class '%s'", source, reportHardwareType[glConfig.hardwareClass].reported);
}

// Detects first and applies the forcing cvars afterwards, so that a forced class wins and the log
// shows both. The hardware class is worked out from the driver class as it was before any forcing.
void Classify()
{
    // The trailing spaces make these match whole words at their end; "ati" alone would also be
    // found inside "compatible".
    const bool madeByAti = Mentions(glConfig.rendererText, "amd ") || Mentions(glConfig.rendererText, "ati ");
    glConfig.hardwareClass = madeByAti && glConfig.driverClass != GLDRV_OPENGL3 ? GLHW_R300 : GLHW_GENERIC;
    ReportDriverClass("Detected");
    ReportHardwareClass("Detected");

    if (ForceClass("r_glForceDriver", reportDriverType, glConfig.driverClass)) {
        ReportDriverClass("User has forced");
    }
    // Goes by the driver's text alone, so forcing a class doesn't change it. It must be set before
    // the texture extensions are chosen.
    softwareRasterizer = R_IsSoftwareRasterizer(glConfig.rendererText);
    if (softwareRasterizer) {
        glConfigLog.Notice("Detected a software rasterizer");
    }
    if (ForceClass("r_glForceHardware", reportHardwareType, glConfig.hardwareClass)) {
        ReportHardwareClass("User has forced");
    }
}

// Software rasterizers take many texture fetches for every anisotropic sample, and llvmpipe's filter even loops for
// good where the texture coordinates change steeply enough, as along an edge-on triangle, freezing the frame; so they
// get none.
bool WantAnisotropicFiltering()
{
    // The cvar is tested first, so that the message about software rasterizers appears only when
    // the filtering was asked for.
    if (!IsOn(r_ext_texture_filter_anisotropic)) {
        return false;
    }
    if (softwareRasterizer) {
        glConfigLog.Notice("...not using anisotropic filtering on a software rasterizer");
        return false;
    }
    return true;
}

void QueryVertexLimits()
{
    // With 360 components set aside and 16 for each bone, 12 bones need 552 components. At 551 the
    // division gives 11, and GPU skinning stays off whatever the cvar says.
    constexpr int FEWEST_USEFUL_BONES = 12;

    glConfig2.vertexUniformComponentsMax = GetInteger(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    glConfig2.vertexAttribsMax = GetInteger(GL_MAX_VERTEX_ATTRIBS);
    glConfig2.gpuSkinningBonesMax = R_GpuSkinningBones(glConfig2.vertexUniformComponentsMax);
    glConfig2.gpuSkinning = glConfig2.gpuSkinningBonesMax >= FEWEST_USEFUL_BONES && r_vboVertexSkinning->integer;
}

void QueryShadingLanguage()
{
    CopyDriverText(glConfig2.glslVersionText, GL_SHADING_LANGUAGE_VERSION);
    // Uses the text copied just above, and the profile only when that text can't be parsed.
    glConfig2.glslVersion = R_ShadingLanguageVersion(glConfig2.glslVersionText, glConfig2.coreProfile);
    glConfigLog.Notice("...found shading language version %i", glConfig2.glslVersion);
}

bool HasBrokenTextureGather()
{
    // Both texts must match. The dot after 340 ends the number, so a longer one starting with the
    // same digits is not caught.
    const bool broken =
        Mentions(glConfig.vendorText, "NVIDIA Corporation") && Mentions(glConfig.versionText, "NVIDIA 340.");
    if (broken) {
        glConfigLog.Notice("...found buggy Nvidia 340 driver");
    }
    return broken;
}

void ChooseTextureExtensions()
{
    glconfig2_t& config = glConfig2;
    config.cubeMapSizeMax = GetInteger(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    config.halfFloatTextures = LOAD_EXTENSION(EXTENSION_CORE, ARB_half_float_pixel, IsOn(r_ext_half_float_pixel));
    config.floatTextures = LOAD_EXTENSION(EXTENSION_CORE, ARB_texture_float, IsOn(r_ext_texture_float));
    config.gpuShader4 = LOAD_EXTENSION(EXTENSION_CORE, EXT_gpu_shader4, IsOn(r_ext_gpu_shader4));
    // The extension check stands on the left so that it always runs and logs its line. With the
    // operands swapped, a missing EXT_gpu_shader4 would skip it.
    config.integerTextures =
        LOAD_EXTENSION(EXTENSION_CORE, EXT_texture_integer, IsOn(r_ext_texture_integer)) && config.gpuShader4;

    // A core profile lacks the alpha and luminance formats that would stand in.
    config.rgTextures = LOAD_EXTENSION(EXTENSION_CORE, ARB_texture_rg, IsOn(r_ext_texture_rg) || config.coreProfile);

    // On an affected driver the extension is still looked up, but as unwanted, so the log says it
    // is ignored and the feature is off.
    const bool wantGather = !HasBrokenTextureGather() && IsOn(r_arb_texture_gather);
    config.textureGather = LOAD_EXTENSION(EXTENSION_OPTIONAL, ARB_texture_gather, wantGather);

    const bool s3tc = LOAD_EXTENSION(EXTENSION_OPTIONAL, EXT_texture_compression_s3tc, true);
    glConfig.compressionKind = s3tc ? TC_S3TC : TC_NONE;
    config.rgtcCompression = LOAD_EXTENSION(EXTENSION_CORE, ARB_texture_compression_rgtc, true);

    config.anisotropicFiltering =
        LOAD_EXTENSION(EXTENSION_OPTIONAL, EXT_texture_filter_anisotropic, WantAnisotropicFiltering());
    // This limit may be queried only where the extension exists. When the feature is off,
    // anisotropyMax is not written here, so readers should test anisotropicFiltering first.
    if (config.anisotropicFiltering) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &config.anisotropyMax);
    }
}

void ChooseFramebufferFeatures()
{
    LOAD_EXTENSION(EXTENSION_CORE | EXTENSION_REQUIRED, ARB_framebuffer_object, true);
    glConfig2.renderbufferSizeMax = GetInteger(GL_MAX_RENDERBUFFER_SIZE);
    glConfig2.colorAttachmentsMax = GetInteger(GL_MAX_COLOR_ATTACHMENTS);

    // Occlusion queries, like the draw buffers below, have long been part of OpenGL itself, so the
    // cvar alone decides. The bit count is filled in only when they are on.
    glConfig2.occlusionQueries = r_ext_occlusion_query->integer != 0;
    if (glConfig2.occlusionQueries) {
        glGetQueryiv(GL_SAMPLES_PASSED, GL_QUERY_COUNTER_BITS, &glConfig2.occlusionQueryBitCount);
    }

    glConfig2.drawBuffers = r_ext_draw_buffers->integer != 0;
    if (glConfig2.drawBuffers) {
        glConfig2.drawBuffersMax = GetInteger(GL_MAX_DRAW_BUFFERS);
    }
}

void ChooseProgramBinaries()
{
    // Without the extension, asking for the count is an OpenGL error.
    const int formats = GLEW_ARB_get_program_binary ? GetInteger(GL_NUM_PROGRAM_BINARY_FORMATS) : 0;
    if (formats == 0) {
        glConfigLog.Notice("...no program binary formats");
    }
    // A driver may offer the extension and yet support no format. Then formats is 0, the extension
    // is unwanted, and binaries are not used.
    glConfig2.programBinaries = LOAD_EXTENSION(EXTENSION_OPTIONAL, ARB_get_program_binary, formats > 0);
}

void ChooseBufferExtensions()
{
    glconfig2_t& config = glConfig2;
    // Not flagged as core, unlike the three below, so even a core profile must list it. A negative
    // cvar value turns it off here, whereas IsOn would take it as on.
    config.bufferStorage = LOAD_EXTENSION(EXTENSION_OPTIONAL, ARB_buffer_storage, r_arb_buffer_storage->integer > 0);
    config.uniformBuffers =
        LOAD_EXTENSION(EXTENSION_CORE, ARB_uniform_buffer_object, IsOn(r_arb_uniform_buffer_object));
    config.mapBufferRange = LOAD_EXTENSION(EXTENSION_CORE, ARB_map_buffer_range, IsOn(r_arb_map_buffer_range));
    config.syncObjects = LOAD_EXTENSION(EXTENSION_CORE, ARB_sync, IsOn(r_arb_sync));
}

} // namespace

// Needs no OpenGL context, only the text, and stops at the first name found.
bool R_IsSoftwareRasterizer(const char* rendererText)
{
    return std::ranges::any_of(SOFTWARE_RASTERIZERS, [&](const char* name) { return Mentions(rendererText, name); });
}

int R_GpuSkinningBones(int vertexUniformComponents)
{
    constexpr int COMPONENTS_OF_OTHER_UNIFORMS = 360;
    constexpr int COMPONENTS_PER_BONE = 16;
    // For 1024 components, (1024 - 360) / 16 is 41 bones, the remainder being dropped. For 256 the
    // division gives -6, which the clamp raises to 0; large counts are cut to MAX_BONES.
    return std::clamp((vertexUniformComponents - COMPONENTS_OF_OTHER_UNIFORMS) / COMPONENTS_PER_BONE, 0, MAX_BONES);
}

int R_ShadingLanguageVersion(const char* text, bool coreProfile)
{
    // The oldest that each kind of context can have.
    constexpr int CORE_VERSION = 150;
    constexpr int COMPATIBILITY_VERSION = 120;

    int major = 0;
    int minor = 0;
    // Both numbers must be read from the very start of the text; whatever follows them is ignored.
    // "4.60 vendor" gives 4 * 100 + 60 = 460, while a text that starts with a word gives no
    // numbers and falls through to the warning.
    if (std::sscanf(text, "%i.%i", &major, &minor) == 2) {
        return major * 100 + minor;
    }
    glConfigLog.Warn("unrecognized shading language version string format");
    return coreProfile ? CORE_VERSION : COMPATIBILITY_VERSION;
}

void R_QueryCapabilities()
{
    ReadDriverTexts();
    Classify();

    glConfigLog.Notice("Initializing OpenGL extensions");
    // Turned on ahead of the remaining queries and choices, so that debug messages they cause can
    // already be reported.
    if (LOAD_EXTENSION(EXTENSION_OPTIONAL, ARB_debug_output, IsOn(r_glDebugProfile))) {
        GL_EnableDebugOutput();
    }
    QueryVertexLimits();
    QueryShadingLanguage();
    ChooseTextureExtensions();
    // Nothing is stored, since a missing extension ends the start-up and all later code can count
    // on it.
    LOAD_EXTENSION(EXTENSION_CORE | EXTENSION_REQUIRED, ARB_half_float_vertex, true);
    ChooseFramebufferFeatures();
    ChooseProgramBinaries();
    ChooseBufferExtensions();
    glConfig.textureSizeMax = std::max(GetInteger(GL_MAX_TEXTURE_SIZE), 0);
}
