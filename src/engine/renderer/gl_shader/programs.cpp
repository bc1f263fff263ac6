// What is particular to each GPU program: its texts, its vertex attributes and the units of its samplers.

#include "renderer/gl_shader/programs.h"

#include "renderer/tr_common/gl/gl_attribs.h"

namespace {

using namespace TextureUnit;

// Describes the GPU programs as data, which the DEFINE_PROGRAM lines at the end turn into
// constructors handing a description to GLShaderWith. The constants here are the shared parts:
// sets of vertex attributes, space-separated lists of library texts, and tables that tie sampler
// uniforms to texture units. The three forwardLighting programs use one main text and differ in
// their extra macros and samplers. A sampler name has to match the uniform in the GLSL text, since
// uniforms are looked up by name after linking.
constexpr uint32_t TEXTURED = ATTRIB_POSITION | ATTRIB_TEXCOORD;
// For programs that need all three attributes. fogMorva3 takes no texture coordinates and so
// spells out its own set, while lightMapping adds ATTRIB_COLOR to this one.
constexpr uint32_t SHADED = TEXTURED | ATTRIB_QTANGENT;

// Each word names a file, such as glsl/vertexSkinning_vp.glsl, placed before the main text in this
// order. The text is assembled once per program, so the skinning and animation libraries are in it
// whichever macros a permutation sets.
constexpr std::string_view MESH_LIBS = "vertexSimple vertexSkinning vertexAnimation ";
// Repeats the three libraries of MESH_LIBS and adds one, so a change to the common part has to be
// made in both lists. generic, lightMapping and heatHaze use this one.
constexpr std::string_view MESH_AND_SPRITE_LIBS = "vertexSimple vertexSkinning vertexAnimation vertexSprite ";
// Fragment libraries, read from the _fp files. Every program that includes reliefMapping, here or
// by naming it alone as reflection and heatHaze do, also has u_NormalMap and u_HeightMap in its
// sampler table.
constexpr std::string_view LIGHT_LIBS = "computeLight reliefMapping";

// In this and the following tables, samplers of different types must not share a unit within one
// program, or GL refuses to draw. A sampler uniform that gets no unit reads from unit 0, the
// initial value.
constexpr SamplerBinding GENERIC_SAMPLERS[] = {
    {"u_ColorMap", Generic::COLOR_MAP},
    {"u_DepthMap", Generic::DEPTH_MAP},
};

// The row of u_Lights also sets the third field, as the same sampler does in LIGHT_TILE_SAMPLERS;
// the other rows leave it at its default.
constexpr SamplerBinding LIGHT_MAPPING_SAMPLERS[] = {
    {"u_DiffuseMap", LightMapping::DIFFUSE_MAP},
    {"u_NormalMap", LightMapping::NORMAL_MAP},
    {"u_HeightMap", LightMapping::HEIGHT_MAP},
    {"u_MaterialMap", LightMapping::MATERIAL_MAP},
    {"u_LightMap", LightMapping::LIGHT_MAP},
    {"u_DeluxeMap", LightMapping::DELUXE_MAP},
    {"u_GlowMap", LightMapping::GLOW_MAP},
    {"u_EnvironmentMap0", LightMapping::ENVIRONMENT_MAP0},
    {"u_EnvironmentMap1", LightMapping::ENVIRONMENT_MAP1},
    {"u_LightTiles", LightMapping::LIGHT_TILES},
    {"u_Lights", LightMapping::LIGHTS, true},
};

// The shadow samplers have no number in their names here, unlike in the two tables below, because
// this program has a single shadow map and a single clip map.
constexpr SamplerBinding OMNI_SAMPLERS[] = {
    {"u_DiffuseMap", ForwardLighting::DIFFUSE_MAP},
    {"u_NormalMap", ForwardLighting::NORMAL_MAP},
    {"u_MaterialMap", ForwardLighting::MATERIAL_MAP},
    {"u_AttenuationMapXY", ForwardLighting::ATTENUATION_MAP_XY},
    {"u_AttenuationMapZ", ForwardLighting::ATTENUATION_MAP_Z},
    {"u_ShadowMap", ForwardLighting::SHADOW_MAP},
    {"u_RandomMap", ForwardLighting::RANDOM_MAP},
    {"u_ShadowClipMap", ForwardLighting::SHADOW_CLIP_MAP},
    {"u_HeightMap", ForwardLighting::HEIGHT_MAP},
};

// Uses the same units as OMNI_SAMPLERS, row by row; only the names u_ShadowMap0 and
// u_ShadowClipMap0 differ. Textures bound for one of the two programs are thus on the right units
// for the other.
constexpr SamplerBinding PROJECTED_SAMPLERS[] = {
    {"u_DiffuseMap", ForwardLighting::DIFFUSE_MAP},
    {"u_NormalMap", ForwardLighting::NORMAL_MAP},
    {"u_MaterialMap", ForwardLighting::MATERIAL_MAP},
    {"u_AttenuationMapXY", ForwardLighting::ATTENUATION_MAP_XY},
    {"u_AttenuationMapZ", ForwardLighting::ATTENUATION_MAP_Z},
    {"u_ShadowMap0", ForwardLighting::SHADOW_MAP},
    {"u_RandomMap", ForwardLighting::RANDOM_MAP},
    {"u_ShadowClipMap0", ForwardLighting::SHADOW_CLIP_MAP},
    {"u_HeightMap", ForwardLighting::HEIGHT_MAP},
};

// Five shadow maps and five clip maps take consecutive units from their first one, so u_ShadowMap3
// is on SHADOW_MAP0 + 3. Both runs of five have to stay clear of each other and of the
// ForwardLighting units used here. There are no attenuation maps and no random map in this table.
constexpr SamplerBinding SUN_SAMPLERS[] = {
    {"u_DiffuseMap", ForwardLighting::DIFFUSE_MAP},   {"u_NormalMap", ForwardLighting::NORMAL_MAP},
    {"u_MaterialMap", ForwardLighting::MATERIAL_MAP}, {"u_ShadowMap0", Sun::SHADOW_MAP0},
    {"u_ShadowMap1", Sun::SHADOW_MAP0 + 1},           {"u_ShadowMap2", Sun::SHADOW_MAP0 + 2},
    {"u_ShadowMap3", Sun::SHADOW_MAP0 + 3},           {"u_ShadowMap4", Sun::SHADOW_MAP0 + 4},
    {"u_ShadowClipMap0", Sun::SHADOW_CLIP_MAP0},      {"u_ShadowClipMap1", Sun::SHADOW_CLIP_MAP0 + 1},
    {"u_ShadowClipMap2", Sun::SHADOW_CLIP_MAP0 + 2},  {"u_ShadowClipMap3", Sun::SHADOW_CLIP_MAP0 + 3},
    {"u_ShadowClipMap4", Sun::SHADOW_CLIP_MAP0 + 4},  {"u_HeightMap", ForwardLighting::HEIGHT_MAP},
};

// Belongs to the program reflection, whose main text has another name, reflection_CB.
constexpr SamplerBinding REFLECTION_SAMPLERS[] = {
    {"u_ColorMap", Reflection::COLOR_MAP},
    {"u_NormalMap", Reflection::NORMAL_MAP},
    {"u_HeightMap", Reflection::HEIGHT_MAP},
};

// Takes its units from the same group as FOG_SAMPLERS, so both fog programs find u_ColorMap on one
// unit; only fogGlobal reads the depth map.
constexpr SamplerBinding FOG_GLOBAL_SAMPLERS[] = {
    {"u_ColorMap", Fog::COLOR_MAP},
    {"u_DepthMap", Fog::DEPTH_MAP},
};

constexpr SamplerBinding HEAT_HAZE_SAMPLERS[] = {
    {"u_NormalMap", HeatHaze::NORMAL_MAP},
    {"u_CurrentMap", HeatHaze::CURRENT_MAP},
    {"u_HeightMap", HeatHaze::HEIGHT_MAP},
};

constexpr SamplerBinding CAMERA_EFFECTS_SAMPLERS[] = {
    {"u_CurrentMap", CameraEffects::CURRENT_MAP},
    {"u_ColorMap", CameraEffects::COLOR_MAP},
};

// The liquid program has the fragment libraries of the lit programs but names no vertex library,
// so its vertex text is the build definitions and the main text alone.
constexpr SamplerBinding LIQUID_SAMPLERS[] = {
    {"u_CurrentMap", Liquid::CURRENT_MAP}, {"u_PortalMap", Liquid::PORTAL_MAP},   {"u_DepthMap", Liquid::DEPTH_MAP},
    {"u_NormalMap", Liquid::NORMAL_MAP},   {"u_LightGrid1", Liquid::LIGHT_GRID1}, {"u_LightGrid2", Liquid::LIGHT_GRID2},
    {"u_HeightMap", Liquid::HEIGHT_MAP},
};

// The motionblur program asks for ATTRIB_POSITION only, so the place to sample can't come from a
// texture coordinate attribute. The same holds for the other programs below that have just the
// position.
constexpr SamplerBinding MOTION_BLUR_SAMPLERS[] = {
    {"u_ColorMap", MotionBlur::COLOR_MAP},
    {"u_DepthMap", MotionBlur::DEPTH_MAP},
};

constexpr SamplerBinding LIGHT_TILE_SAMPLERS[] = {
    {"u_DepthMap", LightTile::DEPTH_MAP},
    {"u_Lights", LightTile::LIGHTS, true},
};

constexpr SamplerBinding SHADOW_FILL_SAMPLERS[] = {{"u_ColorMap", ShadowFill::COLOR_MAP}};
constexpr SamplerBinding SKYBOX_SAMPLERS[] = {{"u_ColorMap", Skybox::COLOR_MAP}};
constexpr SamplerBinding FOG_SAMPLERS[] = {{"u_ColorMap", Fog::COLOR_MAP}};
// Shared by screen and portal, so a sampler added for one is also looked for in the other.
constexpr SamplerBinding SCREEN_SAMPLERS[] = {{"u_CurrentMap", Screen::CURRENT_MAP}};
// Shared by contrast, blurX, blurY and fxaa: the input of each has to be bound to this one unit.
constexpr SamplerBinding FILTER_SAMPLERS[] = {{"u_ColorMap", Filter::COLOR_MAP}};
// Shared by ssao, depthtile1 and depthtile2, which read depth as their only sampler.
constexpr SamplerBinding DEPTH_FILTER_SAMPLERS[] = {{"u_DepthMap", DepthFilter::DEPTH_MAP}};
constexpr SamplerBinding DEBUG_SHADOW_MAP_SAMPLERS[] = {{"u_CurrentMap", DebugShadowMap::CURRENT_MAP}};

} // namespace

// The class GLShader_<Name> is the program "<Name>"; the rest are further fields of its description.
#define DEFINE_PROGRAM(Name, ...)                                                                                      \
    GLShader_##Name::GLShader_##Name(GLShaderManager* owner) : GLShaderWith({.name = #Name, __VA_ARGS__}, owner) {}

// clang-format off
DEFINE_PROGRAM(generic, .vertexAttribs = SHADED, .vertexLibs = MESH_AND_SPRITE_LIBS, .samplers = GENERIC_SAMPLERS)
DEFINE_PROGRAM(lightMapping, .vertexAttribs = SHADED | ATTRIB_COLOR, .vertexLibs = MESH_AND_SPRITE_LIBS,
               .fragmentLibs = LIGHT_LIBS, .samplers = LIGHT_MAPPING_SAMPLERS)
DEFINE_PROGRAM(forwardLighting_omniXYZ, .mainShaderName = "forwardLighting", .vertexAttribs = SHADED,
               .vertexLibs = MESH_LIBS, .fragmentLibs = LIGHT_LIBS, .samplers = OMNI_SAMPLERS)
DEFINE_PROGRAM(forwardLighting_projXYZ, .mainShaderName = "forwardLighting", .vertexAttribs = SHADED,
               .vertexLibs = MESH_LIBS, .fragmentLibs = LIGHT_LIBS, .extraMacros = "LIGHT_PROJ ",
               .samplers = PROJECTED_SAMPLERS)
DEFINE_PROGRAM(forwardLighting_directionalSun, .mainShaderName = "forwardLighting", .vertexAttribs = SHADED,
               .vertexLibs = MESH_LIBS, .fragmentLibs = LIGHT_LIBS, .extraMacros = "LIGHT_DIRECTIONAL ",
               .samplers = SUN_SAMPLERS)
DEFINE_PROGRAM(shadowFill, .vertexAttribs = SHADED, .vertexLibs = MESH_LIBS, .samplers = SHADOW_FILL_SAMPLERS)
DEFINE_PROGRAM(reflection, .mainShaderName = "reflection_CB", .vertexAttribs = SHADED, .vertexLibs = MESH_LIBS,
               .fragmentLibs = "reliefMapping", .samplers = REFLECTION_SAMPLERS)
DEFINE_PROGRAM(skybox, .vertexAttribs = ATTRIB_POSITION, .samplers = SKYBOX_SAMPLERS)
DEFINE_PROGRAM(fogMorva3, .vertexAttribs = ATTRIB_POSITION | ATTRIB_QTANGENT, .vertexLibs = MESH_LIBS,
               .samplers = FOG_SAMPLERS)
DEFINE_PROGRAM(fogGlobal, .vertexAttribs = ATTRIB_POSITION, .samplers = FOG_GLOBAL_SAMPLERS)
DEFINE_PROGRAM(heatHaze, .vertexAttribs = SHADED, .vertexLibs = MESH_AND_SPRITE_LIBS, .fragmentLibs = "reliefMapping",
               .samplers = HEAT_HAZE_SAMPLERS)
DEFINE_PROGRAM(screen, .vertexAttribs = ATTRIB_POSITION, .samplers = SCREEN_SAMPLERS)
DEFINE_PROGRAM(portal, .vertexAttribs = ATTRIB_POSITION, .samplers = SCREEN_SAMPLERS)
DEFINE_PROGRAM(contrast, .vertexAttribs = ATTRIB_POSITION, .samplers = FILTER_SAMPLERS)
DEFINE_PROGRAM(cameraEffects, .vertexAttribs = TEXTURED, .samplers = CAMERA_EFFECTS_SAMPLERS)
DEFINE_PROGRAM(blurX, .vertexAttribs = ATTRIB_POSITION, .samplers = FILTER_SAMPLERS)
DEFINE_PROGRAM(blurY, .vertexAttribs = ATTRIB_POSITION, .samplers = FILTER_SAMPLERS)
DEFINE_PROGRAM(debugShadowMap, .vertexAttribs = ATTRIB_POSITION, .samplers = DEBUG_SHADOW_MAP_SAMPLERS)
DEFINE_PROGRAM(liquid, .vertexAttribs = SHADED, .fragmentLibs = LIGHT_LIBS, .samplers = LIQUID_SAMPLERS)
DEFINE_PROGRAM(motionblur, .vertexAttribs = ATTRIB_POSITION, .samplers = MOTION_BLUR_SAMPLERS)
DEFINE_PROGRAM(ssao, .vertexAttribs = ATTRIB_POSITION, .samplers = DEPTH_FILTER_SAMPLERS)
DEFINE_PROGRAM(depthtile1, .vertexAttribs = ATTRIB_POSITION, .samplers = DEPTH_FILTER_SAMPLERS)
DEFINE_PROGRAM(depthtile2, .vertexAttribs = ATTRIB_POSITION, .samplers = DEPTH_FILTER_SAMPLERS)
DEFINE_PROGRAM(lighttile, .vertexAttribs = TEXTURED, .samplers = LIGHT_TILE_SAMPLERS)
DEFINE_PROGRAM(fxaa, .vertexAttribs = ATTRIB_POSITION, .fragmentLibs = "fxaa3_11", .samplers = FILTER_SAMPLERS)
// clang-format on
