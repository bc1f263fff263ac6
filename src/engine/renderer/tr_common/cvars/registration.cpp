// The table of the renderer's settings.
#include "renderer/tr_common/cvars/buffers.h"
#include "renderer/tr_common/cvars/debug.h"
#include "renderer/tr_common/cvars/extensions.h"
#include "renderer/tr_common/cvars/frame.h"
#include "renderer/tr_common/cvars/images.h"
#include "renderer/tr_common/cvars/lights.h"
#include "renderer/tr_common/cvars/materials.h"
#include "renderer/tr_common/cvars/post_process.h"
#include "renderer/tr_common/cvars/renderer_cvar.h"
#include "renderer/tr_common/cvars/shadows.h"
#include "renderer/tr_common/cvars/unused.h"
#include "renderer/tr_common/cvars/views.h"
#include "renderer/tr_common/cvars/window.h"

#include "core/cvar/registry.h"
#include "renderer/tr_common/cvars/cvar_range.h"
#include "renderer/tr_common/globals/globals.h"

#include <optional>
#include <span>

namespace {

// Binds the renderer's global cvar handles to named cvars from two constant tables. Register walks
// a table, stores each cvar in its handle and corrects the value where the row gives a range.
// R_RegisterCvars does this for the main table, then sets the floors and derives the shadow map
// sizes from the corrected values; R_RegisterWindowCvars handles the window's table separately.
// R_CopyCvarsForRenderThread walks both tables again to refresh the copies that the handles keep,
// so a handle without a row is neither assigned nor copied here.
constexpr int ARCHIVED_LATCHED = Cvar::ARCHIVE | Cvar::LEGACY_LATCH;
// Joins two separate restrictions: the cheat flag limits who may change the value, and the latch
// delays when a change acts. A setting that is only a cheat, such as r_showTris, lacks the delay.
constexpr int LATCHED_CHEAT = Cvar::LEGACY_LATCH | Cvar::CHEAT;

// Limits for AssertCvarRange, which accepts both ends: with 0 and 4, the values 0 and 4 stay, -1
// becomes 0 and 9 becomes 4. A value that is not a number becomes the minimum.
struct Range {
    float minimum;
    float maximum;
    bool integral;
};

// The bounds are floats, which hold whole numbers exactly up to 16777216, so even 200000, the
// largest bound in the table, is compared without rounding. Being in range is no promise of a
// power of two: a shadow map size of 700 passes through Integers(32, 2048) unchanged.
constexpr Range Integers(float minimum, float maximum)
{
    return {minimum, maximum, true};
}

// A bound that replaces a value is written as text with six decimals and read back, so a bound
// should need no more than that. With Reals(0, 0.3f), a value of 0.5 becomes "0.300000", which
// reads back as the same float and passes the next check.
constexpr Range Reals(float minimum, float maximum)
{
    return {minimum, maximum, false};
}

// One row of a table. The aggregate can be built at compile time because it holds only the address
// of a global handle, literals and flags; the handle itself is assigned when Register runs.
struct CvarDefinition {
    // Points to the handle to assign. It is a pointer to non-const, so Register and the copying
    // loops can change the handle through a constant row.
    RendererCvar* global;
    // The name under which the cvar is registered, which need not match the handle: r_shadows
    // stands for "cg_shadows", r_portalSky for "cg_skybox" and r_maxPolys for "r_maxpolys".
    // Searching for the handle's name alone misses such settings.
    const char* name;
    // Text even for numeric settings, since cvars are set as strings. An empty string is a valid
    // default too, as for r_glProfile.
    const char* defaultValue;
    int flags;
    // Rows without limits leave this out, and Register then skips the correction. Where a range is
    // given, the default should lie inside it, as each one does now; otherwise an untouched
    // setting would cause a warning and be replaced on registration.
    std::optional<Range> range = std::nullopt;
};

// A new setting needs both an inline handle in one of the headers and a row here. The row's range
// binds everyone, the player included, and is applied when the row is registered, not whenever the
// value changes later. Limits meant only for values from elsewhere belong in FLOORS_FOR_OTHERS.
// The sun's shadow map sizes start at 512 rather than 32, except for the ultra size, so
// r_shadowMapSizeSunLow set to 64 is raised to 512 while r_shadowMapSizeLow keeps 64.
constexpr CvarDefinition RENDERER_CVARS[] = {
    {&r_glMajorVersion, "r_glMajorVersion", "", Cvar::LEGACY_LATCH},
    {&r_glMinorVersion, "r_glMinorVersion", "", Cvar::LEGACY_LATCH},
    {&r_glProfile, "r_glProfile", "", Cvar::LEGACY_LATCH},
    {&r_glDebugProfile, "r_glDebugProfile", "", Cvar::LEGACY_LATCH},
    {&r_glDebugMode, "r_glDebugMode", "0", Cvar::CHEAT},
    {&r_glAllowSoftware, "r_glAllowSoftware", "0", Cvar::LEGACY_LATCH},
    {&r_ext_occlusion_query, "r_ext_occlusion_query", "1", LATCHED_CHEAT},
    {&r_ext_draw_buffers, "r_ext_draw_buffers", "1", LATCHED_CHEAT},
    {&r_ext_vertex_array_object, "r_ext_vertex_array_object", "1", LATCHED_CHEAT},
    {&r_ext_half_float_pixel, "r_ext_half_float_pixel", "1", LATCHED_CHEAT},
    {&r_ext_texture_float, "r_ext_texture_float", "1", LATCHED_CHEAT},
    {&r_ext_texture_integer, "r_ext_texture_integer", "1", LATCHED_CHEAT},
    {&r_ext_texture_rg, "r_ext_texture_rg", "1", LATCHED_CHEAT},
    {&r_ext_texture_filter_anisotropic, "r_ext_texture_filter_anisotropic", "4", ARCHIVED_LATCHED},
    {&r_ext_gpu_shader4, "r_ext_gpu_shader4", "1", LATCHED_CHEAT},
    {&r_arb_buffer_storage, "r_arb_buffer_storage", "1", LATCHED_CHEAT},
    {&r_arb_map_buffer_range, "r_arb_map_buffer_range", "1", LATCHED_CHEAT},
    {&r_arb_sync, "r_arb_sync", "1", LATCHED_CHEAT},
    {&r_arb_uniform_buffer_object, "r_arb_uniform_buffer_object", "1", LATCHED_CHEAT},
    {&r_arb_texture_gather, "r_arb_texture_gather", "1", LATCHED_CHEAT},
    {&r_arb_gpu_shader5, "r_arb_gpu_shader5", "1", LATCHED_CHEAT},
    {&r_picMip, "r_picMip", "0", ARCHIVED_LATCHED},
    {&r_imageMaxDimension, "r_imageMaxDimension", "0", ARCHIVED_LATCHED},
    {&r_ignoreMaterialMinDimension, "r_ignoreMaterialMinDimension", "0", ARCHIVED_LATCHED},
    {&r_ignoreMaterialMaxDimension, "r_ignoreMaterialMaxDimension", "0", ARCHIVED_LATCHED},
    {&r_replaceMaterialMinDimensionIfPresentWithMaxDimension, "r_replaceMaterialMinDimensionIfPresentWithMaxDimension",
     "0", ARCHIVED_LATCHED},
    {&r_colorMipLevels, "r_colorMipLevels", "0", Cvar::LEGACY_LATCH},
    {&r_colorbits, "r_colorbits", "0", Cvar::LEGACY_LATCH},
    {&r_alphabits, "r_alphabits", "0", Cvar::LEGACY_LATCH},
    {&r_stencilbits, "r_stencilbits", "8", Cvar::LEGACY_LATCH},
    {&r_depthbits, "r_depthbits", "0", Cvar::LEGACY_LATCH},
    {&r_ext_multisample, "r_ext_multisample", "0", ARCHIVED_LATCHED},
    {&r_mode, "r_mode", "-2", ARCHIVED_LATCHED},
    {&r_noBorder, "r_noBorder", "0", Cvar::ARCHIVE},
    {&r_fullscreen, "r_fullscreen", "1", Cvar::ARCHIVE},
    {&r_customwidth, "r_customwidth", "1600", ARCHIVED_LATCHED},
    {&r_customheight, "r_customheight", "1024", ARCHIVED_LATCHED},
    {&r_simpleMipMaps, "r_simpleMipMaps", "0", Cvar::LEGACY_LATCH},
    {&r_subdivisions, "r_subdivisions", "4", Cvar::LEGACY_LATCH},
    {&r_dynamicLightCastShadows, "r_dynamicLightCastShadows", "1", Cvar::NONE},
    {&r_precomputedLighting, "r_precomputedLighting", "1", Cvar::LEGACY_LATCH},
    {&r_vertexLighting, "r_vertexLighting", "0", ARCHIVED_LATCHED},
    // Player-only: it writes every image that a package ships into the home path.
    {&r_exportTextures, "r_exportTextures", "0", Cvar::PLAYER_ONLY},
    {&r_heatHaze, "r_heatHaze", "1", ARCHIVED_LATCHED},
    {&r_noMarksOnTrisurfs, "r_noMarksOnTrisurfs", "1", Cvar::CHEAT},
    {&r_lazyShaders, "r_lazyShaders", "0", Cvar::NONE},
    {&r_forceFog, "r_forceFog", "0", Cvar::CHEAT, Reals(0, 1)},
    {&r_vellFog, "r_vellFog", "1", Cvar::CHEAT},
    {&r_noFog, "r_noFog", "0", Cvar::CHEAT},
    {&r_forceAmbient, "r_forceAmbient", "0.125", Cvar::LEGACY_LATCH, Reals(0, 0.3f)},
    {&r_smp, "r_smp", "0", Cvar::LEGACY_LATCH},
    {&r_singleShader, "r_singleShader", "0", LATCHED_CHEAT},
    {&r_stitchCurves, "r_stitchCurves", "1", LATCHED_CHEAT},
    {&r_debugShadowMaps, "r_debugShadowMaps", "0", LATCHED_CHEAT},
    {&r_shadowMapLinearFilter, "r_shadowMapLinearFilter", "1", LATCHED_CHEAT},
    {&r_lightBleedReduction, "r_lightBleedReduction", "0", LATCHED_CHEAT},
    {&r_overDarkeningFactor, "r_overDarkeningFactor", "30.0", LATCHED_CHEAT},
    {&r_shadowMapDepthScale, "r_shadowMapDepthScale", "1.41", LATCHED_CHEAT},
    {&r_parallelShadowSplitWeight, "r_parallelShadowSplitWeight", "0.9", Cvar::CHEAT},
    {&r_parallelShadowSplits, "r_parallelShadowSplits", "2", LATCHED_CHEAT, Integers(0, 4)},
    {&r_lodBias, "r_lodBias", "0", Cvar::NONE},
    {&r_znear, "r_znear", "3", Cvar::CHEAT},
    {&r_zfar, "r_zfar", "0", Cvar::CHEAT},
    {&r_ignoreGLErrors, "r_ignoreGLErrors", "0", Cvar::NONE},
    {&r_fastsky, "r_fastsky", "0", Cvar::ARCHIVE},
    {&r_drawSun, "r_drawSun", "0", Cvar::NONE},
    {&r_finish, "r_finish", "0", Cvar::CHEAT},
    {&r_textureMode, "r_textureMode", "GL_LINEAR_MIPMAP_LINEAR", Cvar::ARCHIVE},
    {&r_swapInterval, "r_swapInterval", "0", Cvar::ARCHIVE},
    {&r_gamma, "r_gamma", "1.0", Cvar::ARCHIVE},
    {&r_facePlaneCull, "r_facePlaneCull", "1", Cvar::NONE},
    {&r_ambientScale, "r_ambientScale", "1.0", LATCHED_CHEAT},
    {&r_lightScale, "r_lightScale", "2", Cvar::CHEAT},
    {&r_vboFaces, "r_vboFaces", "1", Cvar::CHEAT},
    {&r_vboCurves, "r_vboCurves", "1", Cvar::CHEAT},
    {&r_vboTriangles, "r_vboTriangles", "1", Cvar::CHEAT},
    {&r_vboShadows, "r_vboShadows", "1", Cvar::CHEAT},
    {&r_vboLighting, "r_vboLighting", "1", Cvar::CHEAT},
    {&r_vboModels, "r_vboModels", "1", Cvar::NONE},
    {&r_vboVertexSkinning, "r_vboVertexSkinning", "1", Cvar::LEGACY_LATCH},
    {&r_vboDeformVertexes, "r_vboDeformVertexes", "1", Cvar::LEGACY_LATCH},
    {&r_mergeLeafSurfaces, "r_mergeLeafSurfaces", "1", Cvar::LEGACY_LATCH},
    {&r_evsmPostProcess, "r_evsmPostProcess", "0", Cvar::LEGACY_LATCH},
    {&r_printShaders, "r_printShaders", "0", Cvar::NONE},
    {&r_bloom, "r_bloom", "0", ARCHIVED_LATCHED},
    {&r_bloomBlur, "r_bloomBlur", "1.0", Cvar::CHEAT},
    {&r_bloomPasses, "r_bloomPasses", "2", Cvar::CHEAT},
    {&r_FXAA, "r_FXAA", "0", ARCHIVED_LATCHED},
    {&r_ssao, "r_ssao", "0", ARCHIVED_LATCHED},
    {&r_showImages, "r_showImages", "0", Cvar::TEMPORARY},
    {&r_debugSort, "r_debugSort", "0", Cvar::CHEAT},
    {&r_nocurves, "r_nocurves", "0", Cvar::CHEAT},
    {&r_lightScissors, "r_lightScissors", "1", Cvar::ARCHIVE, Integers(0, 2)},
    {&r_noLightVisCull, "r_noLightVisCull", "0", Cvar::CHEAT},
    {&r_noInteractionSort, "r_noInteractionSort", "0", Cvar::CHEAT},
    {&r_dynamicLight, "r_dynamicLight", "2", ARCHIVED_LATCHED},
    {&r_staticLight, "r_staticLight", "2", Cvar::ARCHIVE},
    {&r_drawworld, "r_drawworld", "1", Cvar::CHEAT},
    {&r_portalOnly, "r_portalOnly", "0", Cvar::CHEAT},
    {&r_portalSky, "cg_skybox", "1", Cvar::NONE},
    // Player-only: it bounds how deep a map's portals nest the views of one frame.
    {&r_max_portal_levels, "r_max_portal_levels", "5", Cvar::PLAYER_ONLY},
    {&r_showSmp, "r_showSmp", "0", Cvar::CHEAT},
    {&r_skipBackEnd, "r_skipBackEnd", "0", Cvar::CHEAT},
    {&r_skipLightBuffer, "r_skipLightBuffer", "0", Cvar::CHEAT},
    {&r_measureOverdraw, "r_measureOverdraw", "0", Cvar::CHEAT},
    {&r_lodScale, "r_lodScale", "5", Cvar::CHEAT},
    {&r_lodTest, "r_lodTest", "0.5", Cvar::CHEAT},
    {&r_norefresh, "r_norefresh", "0", Cvar::CHEAT},
    {&r_drawentities, "r_drawentities", "1", Cvar::CHEAT},
    {&r_drawpolies, "r_drawpolies", "1", Cvar::CHEAT},
    {&r_ignore, "r_ignore", "1", Cvar::CHEAT},
    {&r_nocull, "r_nocull", "0", Cvar::CHEAT},
    {&r_novis, "r_novis", "0", Cvar::CHEAT},
    {&r_showcluster, "r_showcluster", "0", Cvar::CHEAT},
    {&r_speeds, "r_speeds", "0", Cvar::NONE},
    {&r_verbose, "r_verbose", "0", Cvar::CHEAT},
    {&r_logFile, "r_logFile", "0", Cvar::CHEAT},
    {&r_debugSurface, "r_debugSurface", "0", Cvar::CHEAT},
    {&r_nobind, "r_nobind", "0", Cvar::CHEAT},
    {&r_clear, "r_clear", "1", Cvar::NONE},
    {&r_offsetFactor, "r_offsetFactor", "-1", Cvar::CHEAT},
    {&r_offsetUnits, "r_offsetUnits", "-2", Cvar::CHEAT},
    {&r_physicalMapping, "r_physicalMapping", "1", ARCHIVED_LATCHED},
    {&r_specularExponentMin, "r_specularExponentMin", "0", Cvar::CHEAT},
    {&r_specularExponentMax, "r_specularExponentMax", "16", Cvar::CHEAT},
    {&r_specularScale, "r_specularScale", "1.0", LATCHED_CHEAT},
    {&r_specularMapping, "r_specularMapping", "1", ARCHIVED_LATCHED},
    {&r_deluxeMapping, "r_deluxeMapping", "1", ARCHIVED_LATCHED},
    {&r_normalScale, "r_normalScale", "1.0", Cvar::ARCHIVE},
    {&r_normalMapping, "r_normalMapping", "1", ARCHIVED_LATCHED},
    {&r_highQualityNormalMapping, "r_highQualityNormalMapping", "0", Cvar::LEGACY_LATCH},
    {&r_liquidMapping, "r_liquidMapping", "0", ARCHIVED_LATCHED},
    {&r_reliefDepthScale, "r_reliefDepthScale", "0.03", Cvar::CHEAT},
    {&r_reliefMapping, "r_reliefMapping", "0", ARCHIVED_LATCHED},
    {&r_glowMapping, "r_glowMapping", "1", Cvar::LEGACY_LATCH},
    {&r_reflectionMapping, "r_reflectionMapping", "0", ARCHIVED_LATCHED},
    {&r_wrapAroundLighting, "r_wrapAroundLighting", "0.7", LATCHED_CHEAT},
    {&r_halfLambertLighting, "r_halfLambertLighting", "1", ARCHIVED_LATCHED},
    {&r_rimLighting, "r_rimLighting", "0", ARCHIVED_LATCHED},
    {&r_rimExponent, "r_rimExponent", "3", LATCHED_CHEAT, Reals(0.5f, 8)},
    {&r_drawBuffer, "r_drawBuffer", "GL_BACK", Cvar::CHEAT},
    {&r_lockpvs, "r_lockpvs", "0", Cvar::CHEAT},
    {&r_noportals, "r_noportals", "0", Cvar::CHEAT},
    {&r_shadows, "cg_shadows", "1", Cvar::LEGACY_LATCH, Integers(0, 6)},
    {&r_softShadows, "r_softShadows", "0", Cvar::LEGACY_LATCH, Integers(0, 6)},
    {&r_softShadowsPP, "r_softShadowsPP", "0", Cvar::LEGACY_LATCH},
    {&r_shadowBlur, "r_shadowBlur", "2", Cvar::LEGACY_LATCH},
    {&r_shadowMapQuality, "r_shadowMapQuality", "3", Cvar::LEGACY_LATCH, Integers(0, 4)},
    {&r_shadowMapSizeUltra, "r_shadowMapSizeUltra", "1024", Cvar::LEGACY_LATCH, Integers(32, 2048)},
    {&r_shadowMapSizeVeryHigh, "r_shadowMapSizeVeryHigh", "512", Cvar::LEGACY_LATCH, Integers(32, 2048)},
    {&r_shadowMapSizeHigh, "r_shadowMapSizeHigh", "256", Cvar::LEGACY_LATCH, Integers(32, 2048)},
    {&r_shadowMapSizeMedium, "r_shadowMapSizeMedium", "128", Cvar::LEGACY_LATCH, Integers(32, 2048)},
    {&r_shadowMapSizeLow, "r_shadowMapSizeLow", "64", Cvar::LEGACY_LATCH, Integers(32, 2048)},
    {&r_shadowMapSizeSunUltra, "r_shadowMapSizeSunUltra", "1024", Cvar::LEGACY_LATCH, Integers(32, 2048)},
    {&r_shadowMapSizeSunVeryHigh, "r_shadowMapSizeSunVeryHigh", "1024", Cvar::LEGACY_LATCH, Integers(512, 2048)},
    {&r_shadowMapSizeSunHigh, "r_shadowMapSizeSunHigh", "1024", Cvar::LEGACY_LATCH, Integers(512, 2048)},
    {&r_shadowMapSizeSunMedium, "r_shadowMapSizeSunMedium", "1024", Cvar::LEGACY_LATCH, Integers(512, 2048)},
    {&r_shadowMapSizeSunLow, "r_shadowMapSizeSunLow", "1024", Cvar::LEGACY_LATCH, Integers(512, 2048)},
    {&r_shadowOffsetFactor, "r_shadowOffsetFactor", "0", Cvar::CHEAT},
    {&r_shadowOffsetUnits, "r_shadowOffsetUnits", "0", Cvar::CHEAT},
    {&r_shadowLodBias, "r_shadowLodBias", "0", Cvar::CHEAT},
    {&r_shadowLodScale, "r_shadowLodScale", "0.8", Cvar::CHEAT},
    {&r_noShadowPyramids, "r_noShadowPyramids", "0", Cvar::CHEAT},
    {&r_cullShadowPyramidFaces, "r_cullShadowPyramidFaces", "0", Cvar::CHEAT},
    {&r_cullShadowPyramidCurves, "r_cullShadowPyramidCurves", "1", Cvar::CHEAT},
    {&r_cullShadowPyramidTriangles, "r_cullShadowPyramidTriangles", "1", Cvar::CHEAT},
    {&r_noShadowFrustums, "r_noShadowFrustums", "0", Cvar::CHEAT},
    {&r_noLightFrustums, "r_noLightFrustums", "1", Cvar::CHEAT},
    {&r_maxPolys, "r_maxpolys", "10000", Cvar::LEGACY_LATCH, Integers(600, 30000)},
    {&r_maxPolyVerts, "r_maxpolyverts", "100000", Cvar::LEGACY_LATCH, Integers(3000, 200000)},
    {&r_showTris, "r_showTris", "0", Cvar::CHEAT},
    {&r_showSky, "r_showSky", "0", Cvar::CHEAT},
    {&r_showShadowVolumes, "r_showShadowVolumes", "0", Cvar::CHEAT},
    {&r_showShadowLod, "r_showShadowLod", "0", Cvar::CHEAT},
    {&r_showShadowMaps, "r_showShadowMaps", "0", Cvar::CHEAT},
    {&r_showSkeleton, "r_showSkeleton", "0", Cvar::CHEAT},
    {&r_showEntityTransforms, "r_showEntityTransforms", "0", Cvar::CHEAT},
    {&r_showLightTransforms, "r_showLightTransforms", "0", Cvar::CHEAT},
    {&r_showLightInteractions, "r_showLightInteractions", "0", Cvar::CHEAT},
    {&r_showLightScissors, "r_showLightScissors", "0", Cvar::CHEAT},
    {&r_showLightBatches, "r_showLightBatches", "0", Cvar::CHEAT},
    {&r_showLightGrid, "r_showLightGrid", "0", Cvar::CHEAT},
    {&r_showLightTiles, "r_showLightTiles", "0", LATCHED_CHEAT},
    {&r_showBatches, "r_showBatches", "0", Cvar::CHEAT},
    {&r_showLightMaps, "r_showLightMaps", "0", LATCHED_CHEAT},
    {&r_showDeluxeMaps, "r_showDeluxeMaps", "0", LATCHED_CHEAT},
    {&r_showNormalMaps, "r_showNormalMaps", "0", LATCHED_CHEAT},
    {&r_showMaterialMaps, "r_showMaterialMaps", "0", LATCHED_CHEAT},
    {&r_showAreaPortals, "r_showAreaPortals", "0", Cvar::CHEAT},
    {&r_showCubeProbes, "r_showCubeProbes", "0", Cvar::CHEAT},
    {&r_showBspNodes, "r_showBspNodes", "0", Cvar::CHEAT},
    {&r_showParallelShadowSplits, "r_showParallelShadowSplits", "0", LATCHED_CHEAT},
    {&r_showDecalProjectors, "r_showDecalProjectors", "0", Cvar::CHEAT},
    {&r_fontScale, "r_fontScale", "36", Cvar::LEGACY_LATCH},
};

// Unlike a resizable window that anyone could ask for, whose size, once a window manager fitted it to the desktop,
// was saved as the player's (a resize is the player's hand), only the player makes the window resizable.
constexpr CvarDefinition WINDOW_CVARS[] = {
    {&r_sdlDriver, "r_sdlDriver", "", Cvar::ROM},
    {&r_allowResize, "r_allowResize", "0", Cvar::LEGACY_LATCH | Cvar::PLAYER_ONLY},
    {&r_centerWindow, "r_centerWindow", "0", Cvar::NONE},
    {&r_displayIndex, "r_displayIndex", "0", Cvar::NONE},
};

// Unlike settings that a package's menu may save at any value, below these the engine is unusable: a scene gone black
// (the gamma divides the colours' exponent) or a window too small to read. A package's value is raised to the floor,
// with a warning, and the player's own choice is kept as it is.
constexpr struct {
    // Has to match the registered name of the cvar, since the floor is attached by name and not
    // through a handle.
    const char* name;
    // The smallest value accepted from others. These three cvars have no range in RENDERER_CVARS,
    // because a range would also overrule the player: a gamma of 0.4 chosen by the player stays,
    // whereas the same value from a package becomes 0.5.
    double floor;
} FLOORS_FOR_OTHERS[] = {
    {"r_gamma", 0.5},
    {"r_customwidth", 640},
    {"r_customheight", 480},
};

// Assigns each handle before its range is checked, because AssertCvarRange reads the value through
// the cvar that the registration returned. Rows are handled in table order, and a correction
// touches only its own cvar, so no row relies on another. Running it again assigns the handles
// anew and repeats the checks.
void Register(std::span<const CvarDefinition> definitions)
{
    // The bindings refer to the constant row, so nothing is copied; the assignment below still
    // works because it writes to the handle behind the pointer, not to the row.
    for (const auto& [global, name, defaultValue, flags, range] : definitions) {
        *global = ri.Cvar_Get(name, defaultValue, flags);
        // The correction is in force at once even for a latched cvar, so later code in the same
        // call can rely on it. For example, r_shadowMapSizeUltra at 4096 exceeds 2048 and is set
        // to "2048.000000" before R_RegisterCvars reads its integer.
        if (range) {
            AssertCvarRange(*global, range->minimum, range->maximum, range->integral);
        }
    }
}

} // namespace

// Has to run before any code that uses the main table's handles or the two arrays of shadow map
// sizes. It leaves the handles of WINDOW_CVARS alone; these depend on R_RegisterWindowCvars.
void R_RegisterCvars()
{
    Register(RENDERER_CVARS);
    // Floors come after registration, when the three named cvars exist with their defaults and
    // flags.
    for (const auto& [name, floor] : FLOORS_FOR_OTHERS) {
        Cvar::KeepFloorForOthers(name, floor);
    }

    // Read only after Register, since the handles are assigned and the sizes brought into range
    // there. The order runs from ultra down to low, and code that indexes the array depends on it;
    // the defaults give 1024, 512, 256, 128, 64. These are plain numbers, so a later change of a
    // cvar does not reach the array until this function runs again.
    shadowMapResolutions = {r_shadowMapSizeUltra->integer, r_shadowMapSizeVeryHigh->integer,
                            r_shadowMapSizeHigh->integer, r_shadowMapSizeMedium->integer, r_shadowMapSizeLow->integer};
    // Keeps the same order as the array above, so that one index means the same quality level in
    // both. With the defaults, all five entries are 1024.
    sunShadowMapResolutions = {r_shadowMapSizeSunUltra->integer, r_shadowMapSizeSunVeryHigh->integer,
                               r_shadowMapSizeSunHigh->integer, r_shadowMapSizeSunMedium->integer,
                               r_shadowMapSizeSunLow->integer};
}

// Separate from R_RegisterCvars, so the window's settings can be registered independently of the
// main table. Neither function calls the other, and a caller that needs both sets of handles has
// to call both.
void R_RegisterWindowCvars()
{
    Register(WINDOW_CVARS);
    // Registered without a row because no handle refers to it: the returned cvar is not kept, and
    // code that wants the value has to look it up by name. For the same reason it gets no copy for
    // the render thread.
    ri.Cvar_Get("r_availableModes", "", Cvar::ROM);
}

// Refreshes the copy in each handle of both tables, not only those that changed, so the cost is
// the same on every call. The values copied are those of the moment of the call; a cvar set
// afterwards shows up in the copies only after the next one.
void R_CopyCvarsForRenderThread()
{
    for (const CvarDefinition& definition : RENDERER_CVARS) {
        definition.global->TakeCopy();
    }
    // The window's handles live in a table of their own and need this second loop; without it
    // their copies would never be refreshed here. A further table would need a loop of its own
    // too.
    for (const CvarDefinition& definition : WINDOW_CVARS) {
        definition.global->TakeCopy();
    }
}
