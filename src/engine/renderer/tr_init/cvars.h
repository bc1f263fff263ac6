// The renderer's settings. R_Init creates them; cvars.cpp has their defaults, flags and ranges.
#pragma once

#include "core/cvar/legacy_cvar.h"

#include <array>

// The window and its context.
inline cvar_t* r_glMajorVersion;
inline cvar_t* r_glMinorVersion;
inline cvar_t* r_glProfile;
inline cvar_t* r_glDebugProfile;
inline cvar_t* r_glDebugMode;
inline cvar_t* r_glAllowSoftware;
inline cvar_t* r_colorbits;
inline cvar_t* r_stencilbits;
inline cvar_t* r_depthbits;
inline cvar_t* r_ext_multisample;
inline cvar_t* r_mode;
inline cvar_t* r_noBorder;
inline cvar_t* r_fullscreen;
inline cvar_t* r_customwidth;
inline cvar_t* r_customheight;
inline cvar_t* r_swapInterval;
inline cvar_t* r_sdlDriver;
inline cvar_t* r_allowResize;
inline cvar_t* r_centerWindow;
inline cvar_t* r_displayIndex;

// OpenGL extensions: 0 keeps the renderer from using one.
inline cvar_t* r_ext_occlusion_query;
inline cvar_t* r_ext_draw_buffers;
inline cvar_t* r_ext_half_float_pixel;
inline cvar_t* r_ext_texture_float;
inline cvar_t* r_ext_texture_integer;
inline cvar_t* r_ext_texture_rg;
inline cvar_t* r_ext_texture_filter_anisotropic;
inline cvar_t* r_ext_gpu_shader4;
inline cvar_t* r_arb_buffer_storage;
inline cvar_t* r_arb_map_buffer_range;
inline cvar_t* r_arb_sync;
inline cvar_t* r_arb_uniform_buffer_object;
inline cvar_t* r_arb_texture_gather;
inline cvar_t* r_arb_gpu_shader5;

// Debug views.
inline cvar_t* r_debugShadowMaps;
inline cvar_t* r_showImages;
inline cvar_t* r_debugSort;
inline cvar_t* r_showSmp;
inline cvar_t* r_measureOverdraw;
inline cvar_t* r_showcluster;
inline cvar_t* r_debugSurface;
inline cvar_t* r_showTris;
inline cvar_t* r_showSky;
inline cvar_t* r_showShadowLod;
inline cvar_t* r_showShadowMaps;
inline cvar_t* r_showSkeleton;
inline cvar_t* r_showEntityTransforms;
inline cvar_t* r_showLightTransforms;
inline cvar_t* r_showLightInteractions;
inline cvar_t* r_showLightScissors;
inline cvar_t* r_showLightBatches;
inline cvar_t* r_showLightGrid;
inline cvar_t* r_showLightTiles;
inline cvar_t* r_showBatches;
inline cvar_t* r_showLightMaps;
inline cvar_t* r_showDeluxeMaps;
inline cvar_t* r_showNormalMaps;
inline cvar_t* r_showMaterialMaps;
inline cvar_t* r_showCubeProbes;
inline cvar_t* r_showBspNodes;
inline cvar_t* r_showParallelShadowSplits;
inline cvar_t* r_showDecalProjectors;

// Shadows.
inline cvar_t* r_dynamicLightCastShadows;
inline cvar_t* r_shadowMapLinearFilter;
inline cvar_t* r_lightBleedReduction;
inline cvar_t* r_overDarkeningFactor;
inline cvar_t* r_shadowMapDepthScale;
inline cvar_t* r_parallelShadowSplitWeight;
inline cvar_t* r_parallelShadowSplits;
inline cvar_t* r_vboShadows;
inline cvar_t* r_evsmPostProcess;
inline cvar_t* r_shadows; // "cg_shadows"
inline cvar_t* r_softShadows;
inline cvar_t* r_softShadowsPP;
inline cvar_t* r_shadowBlur;
inline cvar_t* r_shadowMapSizeUltra;
inline cvar_t* r_shadowMapSizeVeryHigh;
inline cvar_t* r_shadowMapSizeHigh;
inline cvar_t* r_shadowMapSizeMedium;
inline cvar_t* r_shadowMapSizeLow;
inline cvar_t* r_shadowMapSizeSunUltra;
inline cvar_t* r_shadowMapSizeSunVeryHigh;
inline cvar_t* r_shadowMapSizeSunHigh;
inline cvar_t* r_shadowMapSizeSunMedium;
inline cvar_t* r_shadowMapSizeSunLow;
inline cvar_t* r_shadowLodBias;
inline cvar_t* r_shadowLodScale;
inline cvar_t* r_noShadowPyramids;
inline cvar_t* r_cullShadowPyramidFaces;

// Images and fonts.
inline cvar_t* r_picMip;
inline cvar_t* r_imageMaxDimension;
inline cvar_t* r_ignoreMaterialMinDimension;
inline cvar_t* r_ignoreMaterialMaxDimension;
inline cvar_t* r_replaceMaterialMinDimensionIfPresentWithMaxDimension;
inline cvar_t* r_exportTextures;
inline cvar_t* r_textureMode;
inline cvar_t* r_fontScale;

// Vertex buffers.
inline cvar_t* r_vboFaces;
inline cvar_t* r_vboCurves;
inline cvar_t* r_vboTriangles;
inline cvar_t* r_vboLighting;
inline cvar_t* r_vboModels;
inline cvar_t* r_vboVertexSkinning;
inline cvar_t* r_mergeLeafSurfaces;

// Lights.
inline cvar_t* r_precomputedLighting;
inline cvar_t* r_vertexLighting;
inline cvar_t* r_forceAmbient;
inline cvar_t* r_ambientScale;
inline cvar_t* r_lightScale;
inline cvar_t* r_lightScissors;
inline cvar_t* r_noLightVisCull;
inline cvar_t* r_noInteractionSort;
inline cvar_t* r_dynamicLight;
inline cvar_t* r_staticLight;
inline cvar_t* r_wrapAroundLighting;
inline cvar_t* r_halfLambertLighting;
inline cvar_t* r_rimLighting;
inline cvar_t* r_rimExponent;
inline cvar_t* r_noLightFrustums;

// Materials.
inline cvar_t* r_heatHaze;
inline cvar_t* r_lazyShaders;
inline cvar_t* r_vellFog;
inline cvar_t* r_noFog;
inline cvar_t* r_singleShader;
inline cvar_t* r_fastsky;
inline cvar_t* r_printShaders;
inline cvar_t* r_ignore;
inline cvar_t* r_offsetFactor;
inline cvar_t* r_offsetUnits;
inline cvar_t* r_physicalMapping;
inline cvar_t* r_specularExponentMin;
inline cvar_t* r_specularExponentMax;
inline cvar_t* r_specularScale;
inline cvar_t* r_specularMapping;
inline cvar_t* r_deluxeMapping;
inline cvar_t* r_normalScale;
inline cvar_t* r_normalMapping;
inline cvar_t* r_highQualityNormalMapping;
inline cvar_t* r_liquidMapping;
inline cvar_t* r_reliefDepthScale;
inline cvar_t* r_reliefMapping;
inline cvar_t* r_glowMapping;
inline cvar_t* r_reflectionMapping;

// Post-processing.
inline cvar_t* r_gamma;
inline cvar_t* r_bloom;
inline cvar_t* r_bloomBlur;
inline cvar_t* r_bloomPasses;
inline cvar_t* r_FXAA;
inline cvar_t* r_ssao;

// The frame and the back end.
inline cvar_t* r_smp;
inline cvar_t* r_ignoreGLErrors;
inline cvar_t* r_finish;
inline cvar_t* r_skipBackEnd;
inline cvar_t* r_speeds;
inline cvar_t* r_logFile;
inline cvar_t* r_nobind;
inline cvar_t* r_clear;
inline cvar_t* r_drawBuffer;

// Scenes, views and the world.
inline cvar_t* r_subdivisions;
inline cvar_t* r_noMarksOnTrisurfs;
inline cvar_t* r_stitchCurves;
inline cvar_t* r_lodBias;
inline cvar_t* r_znear;
inline cvar_t* r_zfar;
inline cvar_t* r_facePlaneCull;
inline cvar_t* r_nocurves;
inline cvar_t* r_drawworld;
inline cvar_t* r_portalOnly;
inline cvar_t* r_max_portal_levels;
inline cvar_t* r_lodScale;
inline cvar_t* r_norefresh;
inline cvar_t* r_drawentities;
inline cvar_t* r_drawpolies;
inline cvar_t* r_nocull;
inline cvar_t* r_novis;
inline cvar_t* r_lockpvs;
inline cvar_t* r_noportals;
inline cvar_t* r_maxPolys;     // "r_maxpolys"
inline cvar_t* r_maxPolyVerts; // "r_maxpolyverts"

// Accepted, so that existing configurations keep loading, but without effect.
inline cvar_t* r_ext_vertex_array_object;
inline cvar_t* r_colorMipLevels;
inline cvar_t* r_alphabits;
inline cvar_t* r_simpleMipMaps;
inline cvar_t* r_forceFog;
inline cvar_t* r_drawSun;
inline cvar_t* r_vboDeformVertexes;
inline cvar_t* r_portalSky; // "cg_skybox"
inline cvar_t* r_skipLightBuffer;
inline cvar_t* r_lodTest;
inline cvar_t* r_verbose;
inline cvar_t* r_shadowMapQuality;
inline cvar_t* r_shadowOffsetFactor;
inline cvar_t* r_shadowOffsetUnits;
inline cvar_t* r_cullShadowPyramidCurves;
inline cvar_t* r_cullShadowPyramidTriangles;
inline cvar_t* r_noShadowFrustums;
inline cvar_t* r_showShadowVolumes;
inline cvar_t* r_showAreaPortals;

constexpr int MAX_SHADOWMAPS = 5;

// The side of a shadow map for each level of detail, finest first, as set when the renderer started.
inline std::array<int, MAX_SHADOWMAPS> shadowMapResolutions;
inline std::array<int, MAX_SHADOWMAPS> sunShadowMapResolutions;

// Creates the cvars, applies their latched values and corrects those that are out of range.
void R_RegisterCvars();

// The same for the cvars that only matter when a window is opened.
void R_RegisterWindowCvars();
