// The renderer's GPU programs: one class and one pointer each.
//
// All pointers are null while the programs are shut down, and some stay null unless a setting asks for the program.
// Whatever would be drawn with a null program is left out.

#pragma once

#include "renderer/gl_shader/base.h"
#include "renderer/gl_shader/macros.h"
#include "renderer/gl_shader/texture_units.h"
#include "renderer/gl_shader/uniforms.h"

// Unlit textured surfaces, depth fill and all 2D drawing.
class GLShader_generic
    : public GLShaderWith<u_TextureMatrix, u_ViewOrigin, u_ViewUp, u_AlphaThreshold, u_ModelMatrix,
                          u_ProjectionMatrixTranspose, u_ModelViewProjectionMatrix, u_ColorModulate, u_Color, u_Bones,
                          u_VertexInterpolation, u_DepthScale, GLDeformStage, GLCompileMacro_USE_VERTEX_SKINNING,
                          GLCompileMacro_USE_VERTEX_ANIMATION, GLCompileMacro_USE_VERTEX_SPRITE,
                          GLCompileMacro_USE_TCGEN_ENVIRONMENT, GLCompileMacro_USE_TCGEN_LIGHTMAP,
                          GLCompileMacro_USE_DEPTH_FADE, GLCompileMacro_USE_ALPHA_TESTING> {
public:
    explicit GLShader_generic(GLShaderManager* owner);
};

// Surfaces lit by a light map or the light grid, and by the tiled dynamic lights.
class GLShader_lightMapping
    : public GLShaderWith<
          u_TextureMatrix, u_SpecularExponent, u_ColorModulate, u_Color, u_AlphaThreshold, u_ViewOrigin, u_ModelMatrix,
          u_ModelViewProjectionMatrix, u_Bones, u_VertexInterpolation, u_ReliefDepthScale, u_ReliefOffsetBias,
          u_NormalScale, u_EnvironmentInterpolation, u_LightWrapAround, u_LightGridOrigin, u_LightGridScale,
          u_numLights, u_Lights, GLDeformStage, GLCompileMacro_USE_BSP_SURFACE, GLCompileMacro_USE_VERTEX_SKINNING,
          GLCompileMacro_USE_VERTEX_ANIMATION, GLCompileMacro_USE_LIGHT_MAPPING, GLCompileMacro_USE_DELUXE_MAPPING,
          GLCompileMacro_USE_HEIGHTMAP_IN_NORMALMAP, GLCompileMacro_USE_RELIEF_MAPPING,
          GLCompileMacro_USE_REFLECTIVE_SPECULAR, GLCompileMacro_USE_PHYSICAL_MAPPING> {
public:
    explicit GLShader_lightMapping(GLShaderManager* owner);
};

// The additive pass of one point light.
class GLShader_forwardLighting_omniXYZ
    : public GLShaderWith<u_TextureMatrix, u_SpecularExponent, u_AlphaThreshold, u_ColorModulate, u_Color, u_ViewOrigin,
                          u_LightOrigin, u_LightColor, u_LightRadius, u_LightScale, u_LightWrapAround,
                          u_LightAttenuationMatrix, u_ShadowTexelSize, u_ShadowBlur, u_ModelMatrix,
                          u_ModelViewProjectionMatrix, u_Bones, u_VertexInterpolation, u_ReliefDepthScale,
                          u_ReliefOffsetBias, u_NormalScale, GLDeformStage, GLCompileMacro_USE_VERTEX_SKINNING,
                          GLCompileMacro_USE_VERTEX_ANIMATION, GLCompileMacro_USE_HEIGHTMAP_IN_NORMALMAP,
                          GLCompileMacro_USE_RELIEF_MAPPING, GLCompileMacro_USE_SHADOWING> {
public:
    explicit GLShader_forwardLighting_omniXYZ(GLShaderManager* owner);
};

// The additive pass of one projected light.
class GLShader_forwardLighting_projXYZ
    : public GLShaderWith<u_TextureMatrix, u_SpecularExponent, u_AlphaThreshold, u_ColorModulate, u_Color, u_ViewOrigin,
                          u_LightOrigin, u_LightColor, u_LightRadius, u_LightScale, u_LightWrapAround,
                          u_LightAttenuationMatrix, u_ShadowTexelSize, u_ShadowBlur, u_ShadowMatrix, u_ModelMatrix,
                          u_ModelViewProjectionMatrix, u_Bones, u_VertexInterpolation, u_ReliefDepthScale,
                          u_ReliefOffsetBias, u_NormalScale, GLDeformStage, GLCompileMacro_USE_VERTEX_SKINNING,
                          GLCompileMacro_USE_VERTEX_ANIMATION, GLCompileMacro_USE_HEIGHTMAP_IN_NORMALMAP,
                          GLCompileMacro_USE_RELIEF_MAPPING, GLCompileMacro_USE_SHADOWING> {
public:
    explicit GLShader_forwardLighting_projXYZ(GLShaderManager* owner);
};

// The additive pass of the sun.
class GLShader_forwardLighting_directionalSun
    : public GLShaderWith<
          u_TextureMatrix, u_SpecularExponent, u_AlphaThreshold, u_ColorModulate, u_Color, u_ViewOrigin, u_LightDir,
          u_LightColor, u_LightRadius, u_LightScale, u_LightWrapAround, u_LightAttenuationMatrix, u_ShadowTexelSize,
          u_ShadowBlur, u_ShadowMatrix, u_ShadowParallelSplitDistances, u_ModelMatrix, u_ViewMatrix,
          u_ModelViewProjectionMatrix, u_Bones, u_VertexInterpolation, u_ReliefDepthScale, u_ReliefOffsetBias,
          u_NormalScale, GLDeformStage, GLCompileMacro_USE_VERTEX_SKINNING, GLCompileMacro_USE_VERTEX_ANIMATION,
          GLCompileMacro_USE_HEIGHTMAP_IN_NORMALMAP, GLCompileMacro_USE_RELIEF_MAPPING, GLCompileMacro_USE_SHADOWING> {
public:
    explicit GLShader_forwardLighting_directionalSun(GLShaderManager* owner);
};

// Writes a shadow map.
class GLShader_shadowFill
    : public GLShaderWith<u_TextureMatrix, u_ViewOrigin, u_AlphaThreshold, u_LightOrigin, u_LightRadius, u_ModelMatrix,
                          u_ModelViewProjectionMatrix, u_Color, u_Bones, u_VertexInterpolation, GLDeformStage,
                          GLCompileMacro_USE_VERTEX_SKINNING, GLCompileMacro_USE_VERTEX_ANIMATION,
                          GLCompileMacro_LIGHT_DIRECTIONAL> {
public:
    explicit GLShader_shadowFill(GLShaderManager* owner);
};

// Mirrors a cube map.
class GLShader_reflection
    : public GLShaderWith<u_TextureMatrix, u_ViewOrigin, u_ModelMatrix, u_ModelViewProjectionMatrix, u_Bones,
                          u_ReliefDepthScale, u_ReliefOffsetBias, u_NormalScale, u_VertexInterpolation, GLDeformStage,
                          GLCompileMacro_USE_VERTEX_SKINNING, GLCompileMacro_USE_VERTEX_ANIMATION,
                          GLCompileMacro_USE_HEIGHTMAP_IN_NORMALMAP, GLCompileMacro_USE_RELIEF_MAPPING> {
public:
    explicit GLShader_reflection(GLShaderManager* owner);
};

// A cube map at infinity.
class GLShader_skybox : public GLShaderWith<u_ViewOrigin, u_ModelMatrix, u_ModelViewProjectionMatrix, u_Bones,
                                            u_VertexInterpolation, GLDeformStage> {
public:
    explicit GLShader_skybox(GLShaderManager* owner);
};

// The fog pass of a surface in a fog volume.
class GLShader_fogMorva3
    : public GLShaderWith<u_ModelMatrix, u_ModelViewProjectionMatrix, u_Color, u_Bones, u_VertexInterpolation,
                          u_FogDistanceVector, u_FogDepthVector, u_FogEyeT, GLDeformStage,
                          GLCompileMacro_USE_VERTEX_SKINNING, GLCompileMacro_USE_VERTEX_ANIMATION> {
public:
    explicit GLShader_fogMorva3(GLShaderManager* owner);
};

// The world's fog, over the whole view.
// u_PortalPlane: a portal's view fogs only what lies beyond its portal, as the enclosing view fogs the way to it.
class GLShader_fogGlobal
    : public GLShaderWith<u_ViewOrigin, u_ViewMatrix, u_ModelViewProjectionMatrix, u_UnprojectMatrix, u_Color,
                          u_FogDistanceVector, u_FogDepthVector, u_PortalPlane> {
public:
    explicit GLShader_fogGlobal(GLShaderManager* owner);
};

// Distorts what lies behind a surface.
class GLShader_heatHaze
    : public GLShaderWith<u_TextureMatrix, u_ViewOrigin, u_ViewUp, u_DeformMagnitude, u_ModelMatrix,
                          u_ModelViewProjectionMatrix, u_ModelViewMatrixTranspose, u_ProjectionMatrixTranspose,
                          u_ColorModulate, u_Color, u_Bones, u_NormalScale, u_VertexInterpolation, GLDeformStage,
                          GLCompileMacro_USE_VERTEX_SKINNING, GLCompileMacro_USE_VERTEX_ANIMATION,
                          GLCompileMacro_USE_VERTEX_SPRITE> {
public:
    explicit GLShader_heatHaze(GLShaderManager* owner);
};

// An image mapped onto the screen.
class GLShader_screen : public GLShaderWith<u_ModelViewProjectionMatrix> {
public:
    explicit GLShader_screen(GLShaderManager* owner);
};

// An image mapped onto the screen that fades with distance.
class GLShader_portal : public GLShaderWith<u_ModelViewMatrix, u_ModelViewProjectionMatrix, u_PortalRange> {
public:
    explicit GLShader_portal(GLShaderManager* owner);
};

// The bright pass of bloom.
class GLShader_contrast : public GLShaderWith<u_ModelViewProjectionMatrix> {
public:
    explicit GLShader_contrast(GLShaderManager* owner);
};

// Colour grading and gamma.
class GLShader_cameraEffects : public GLShaderWith<u_ColorModulate, u_TextureMatrix, u_ModelViewProjectionMatrix,
                                                   u_DeformMagnitude, u_InverseGamma> {
public:
    explicit GLShader_cameraEffects(GLShaderManager* owner);
};

// Horizontal blur.
class GLShader_blurX : public GLShaderWith<u_ModelViewProjectionMatrix, u_DeformMagnitude, u_TexScale> {
public:
    explicit GLShader_blurX(GLShaderManager* owner);
};

// Vertical blur.
class GLShader_blurY : public GLShaderWith<u_ModelViewProjectionMatrix, u_DeformMagnitude, u_TexScale> {
public:
    explicit GLShader_blurY(GLShaderManager* owner);
};

// Shows a shadow map.
class GLShader_debugShadowMap : public GLShaderWith<u_ModelViewProjectionMatrix> {
public:
    explicit GLShader_debugShadowMap(GLShaderManager* owner);
};

// Refracts, reflects and fogs.
class GLShader_liquid
    : public GLShaderWith<u_TextureMatrix, u_ViewOrigin, u_RefractionIndex, u_ModelMatrix, u_ModelViewProjectionMatrix,
                          u_UnprojectMatrix, u_FresnelPower, u_FresnelScale, u_FresnelBias, u_ReliefDepthScale,
                          u_ReliefOffsetBias, u_NormalScale, u_FogDensity, u_FogColor, u_SpecularExponent,
                          u_LightGridOrigin, u_LightGridScale, GLCompileMacro_USE_HEIGHTMAP_IN_NORMALMAP,
                          GLCompileMacro_USE_RELIEF_MAPPING> {
public:
    explicit GLShader_liquid(GLShaderManager* owner);
};

// Smears the view along the camera's motion. It needs the view's projection to find how far each pixel is.
class GLShader_motionblur : public GLShaderWith<u_blurVec, u_zFar> {
public:
    explicit GLShader_motionblur(GLShaderManager* owner);
};

// Screen-space ambient occlusion.
class GLShader_ssao : public GLShaderWith<u_zFar> {
public:
    explicit GLShader_ssao(GLShaderManager* owner);
};

// Reduces the depth buffer to tiles of 4 x 4 pixels.
class GLShader_depthtile1 : public GLShaderWith<u_zFar> {
public:
    explicit GLShader_depthtile1(GLShaderManager* owner);
};

// Reduces those to tiles of 16 x 16 pixels.
class GLShader_depthtile2 : public GLShaderWith<> {
public:
    explicit GLShader_depthtile2(GLShaderManager* owner);
};

// Lists the lights that reach each tile.
class GLShader_lighttile : public GLShaderWith<u_ModelMatrix, u_numLights, u_lightLayer, u_Lights, u_zFar> {
public:
    explicit GLShader_lighttile(GLShaderManager* owner);
};

// Anti-aliasing.
class GLShader_fxaa : public GLShaderWith<> {
public:
    explicit GLShader_fxaa(GLShaderManager* owner);
};

inline GLShader_generic* gl_genericShader = nullptr;
inline GLShader_lightMapping* gl_lightMappingShader = nullptr;
inline GLShader_forwardLighting_omniXYZ* gl_forwardLightingShader_omniXYZ = nullptr; // with r_dynamicLight < 0
inline GLShader_forwardLighting_projXYZ* gl_forwardLightingShader_projXYZ = nullptr; // with r_dynamicLight < 0
inline GLShader_forwardLighting_directionalSun* gl_forwardLightingShader_directionalSun =
    nullptr; // with r_dynamicLight < 0
inline GLShader_shadowFill* gl_shadowFillShader = nullptr;
inline GLShader_reflection* gl_reflectionShader = nullptr; // with r_reflectionMapping
inline GLShader_skybox* gl_skyboxShader = nullptr;
inline GLShader_fogMorva3* gl_fogMorva3Shader = nullptr;
inline GLShader_fogGlobal* gl_fogGlobalShader = nullptr;
inline GLShader_heatHaze* gl_heatHazeShader = nullptr;
inline GLShader_screen* gl_screenShader = nullptr; // with r_bloom
inline GLShader_portal* gl_portalShader = nullptr;
inline GLShader_contrast* gl_contrastShader = nullptr;
inline GLShader_cameraEffects* gl_cameraEffectsShader = nullptr;
inline GLShader_blurX* gl_blurXShader = nullptr;
inline GLShader_blurY* gl_blurYShader = nullptr;
inline GLShader_debugShadowMap* gl_debugShadowMapShader = nullptr;
inline GLShader_liquid* gl_liquidShader = nullptr; // with r_liquidMapping
inline GLShader_motionblur* gl_motionblurShader = nullptr;
inline GLShader_ssao* gl_ssaoShader = nullptr;             // with r_ssao, and texture gather
inline GLShader_depthtile1* gl_depthtile1Shader = nullptr; // with r_dynamicLight > 0
inline GLShader_depthtile2* gl_depthtile2Shader = nullptr; // with r_dynamicLight > 0
inline GLShader_lighttile* gl_lighttileShader = nullptr;   // with r_dynamicLight > 0
inline GLShader_fxaa* gl_fxaaShader = nullptr;             // with r_FXAA
