// The renderer's settings. R_Init creates them; cvars.cpp has their defaults, flags and ranges.
#pragma once

#include "core/cvar/legacy_cvar.h"

#include <array>

// Where a renderer setting is kept. The main thread reads and writes the cvar itself; the render thread reads a copy
// taken when it was last given work, because the main thread may change the cvar at any time (and replace its text).
class RendererCvar {
public:
    RendererCvar& operator=(cvar_t* registered)
    {
        live = registered;
        return *this;
    }

    cvar_t* operator->() const { return Current(); }
    cvar_t& operator*() const { return *Current(); }
    operator cvar_t*() const { return Current(); }

    // On the main thread, while the render thread is idle.
    void TakeCopy()
    {
        if (live) {
            copy = *live;
        }
    }

private:
    cvar_t* Current() const;

    cvar_t* live = nullptr;
    mutable cvar_t copy; // changes only while the render thread is idle
};

// Set on the render thread, for its whole life.
inline thread_local bool threadReadsCvarCopies = false;

inline cvar_t* RendererCvar::Current() const
{
    return threadReadsCvarCopies && live ? &copy : live;
}

// The window and its context.
inline RendererCvar r_glMajorVersion;
inline RendererCvar r_glMinorVersion;
inline RendererCvar r_glProfile;
inline RendererCvar r_glDebugProfile;
inline RendererCvar r_glDebugMode;
inline RendererCvar r_glAllowSoftware;
inline RendererCvar r_colorbits;
inline RendererCvar r_stencilbits;
inline RendererCvar r_depthbits;
inline RendererCvar r_ext_multisample;
inline RendererCvar r_mode;
inline RendererCvar r_noBorder;
inline RendererCvar r_fullscreen;
inline RendererCvar r_customwidth;
inline RendererCvar r_customheight;
inline RendererCvar r_swapInterval;
inline RendererCvar r_sdlDriver;
inline RendererCvar r_allowResize;
inline RendererCvar r_centerWindow;
inline RendererCvar r_displayIndex;

// OpenGL extensions: 0 keeps the renderer from using one.
inline RendererCvar r_ext_occlusion_query;
inline RendererCvar r_ext_draw_buffers;
inline RendererCvar r_ext_half_float_pixel;
inline RendererCvar r_ext_texture_float;
inline RendererCvar r_ext_texture_integer;
inline RendererCvar r_ext_texture_rg;
inline RendererCvar r_ext_texture_filter_anisotropic;
inline RendererCvar r_ext_gpu_shader4;
inline RendererCvar r_arb_buffer_storage;
inline RendererCvar r_arb_map_buffer_range;
inline RendererCvar r_arb_sync;
inline RendererCvar r_arb_uniform_buffer_object;
inline RendererCvar r_arb_texture_gather;
inline RendererCvar r_arb_gpu_shader5;

// Debug views.
inline RendererCvar r_debugShadowMaps;
inline RendererCvar r_showImages;
inline RendererCvar r_debugSort;
inline RendererCvar r_showSmp;
inline RendererCvar r_measureOverdraw;
inline RendererCvar r_showcluster;
inline RendererCvar r_debugSurface;
inline RendererCvar r_showTris;
inline RendererCvar r_showSky;
inline RendererCvar r_showShadowLod;
inline RendererCvar r_showShadowMaps;
inline RendererCvar r_showSkeleton;
inline RendererCvar r_showEntityTransforms;
inline RendererCvar r_showLightTransforms;
inline RendererCvar r_showLightInteractions;
inline RendererCvar r_showLightScissors;
inline RendererCvar r_showLightBatches;
inline RendererCvar r_showLightGrid;
inline RendererCvar r_showLightTiles;
inline RendererCvar r_showBatches;
inline RendererCvar r_showLightMaps;
inline RendererCvar r_showDeluxeMaps;
inline RendererCvar r_showNormalMaps;
inline RendererCvar r_showMaterialMaps;
inline RendererCvar r_showCubeProbes;
inline RendererCvar r_showBspNodes;
inline RendererCvar r_showParallelShadowSplits;
inline RendererCvar r_showDecalProjectors;

// Shadows.
inline RendererCvar r_dynamicLightCastShadows;
inline RendererCvar r_shadowMapLinearFilter;
inline RendererCvar r_lightBleedReduction;
inline RendererCvar r_overDarkeningFactor;
inline RendererCvar r_shadowMapDepthScale;
inline RendererCvar r_parallelShadowSplitWeight;
inline RendererCvar r_parallelShadowSplits;
inline RendererCvar r_vboShadows;
inline RendererCvar r_evsmPostProcess;
inline RendererCvar r_shadows; // "cg_shadows"
inline RendererCvar r_softShadows;
inline RendererCvar r_softShadowsPP;
inline RendererCvar r_shadowBlur;
inline RendererCvar r_shadowMapSizeUltra;
inline RendererCvar r_shadowMapSizeVeryHigh;
inline RendererCvar r_shadowMapSizeHigh;
inline RendererCvar r_shadowMapSizeMedium;
inline RendererCvar r_shadowMapSizeLow;
inline RendererCvar r_shadowMapSizeSunUltra;
inline RendererCvar r_shadowMapSizeSunVeryHigh;
inline RendererCvar r_shadowMapSizeSunHigh;
inline RendererCvar r_shadowMapSizeSunMedium;
inline RendererCvar r_shadowMapSizeSunLow;
inline RendererCvar r_shadowLodBias;
inline RendererCvar r_shadowLodScale;
inline RendererCvar r_noShadowPyramids;
inline RendererCvar r_cullShadowPyramidFaces;

// Images and fonts.
inline RendererCvar r_picMip;
inline RendererCvar r_imageMaxDimension;
inline RendererCvar r_ignoreMaterialMinDimension;
inline RendererCvar r_ignoreMaterialMaxDimension;
inline RendererCvar r_replaceMaterialMinDimensionIfPresentWithMaxDimension;
inline RendererCvar r_exportTextures;
inline RendererCvar r_textureMode;
inline RendererCvar r_fontScale;

// Vertex buffers.
inline RendererCvar r_vboFaces;
inline RendererCvar r_vboCurves;
inline RendererCvar r_vboTriangles;
inline RendererCvar r_vboLighting;
inline RendererCvar r_vboModels;
inline RendererCvar r_vboVertexSkinning;
inline RendererCvar r_mergeLeafSurfaces;

// Lights.
inline RendererCvar r_precomputedLighting;
inline RendererCvar r_vertexLighting;
inline RendererCvar r_forceAmbient;
inline RendererCvar r_ambientScale;
inline RendererCvar r_lightScale;
inline RendererCvar r_lightScissors;
inline RendererCvar r_noLightVisCull;
inline RendererCvar r_noInteractionSort;
inline RendererCvar r_dynamicLight;
inline RendererCvar r_staticLight;
inline RendererCvar r_wrapAroundLighting;
inline RendererCvar r_halfLambertLighting;
inline RendererCvar r_rimLighting;
inline RendererCvar r_rimExponent;
inline RendererCvar r_noLightFrustums;

// Materials.
inline RendererCvar r_heatHaze;
inline RendererCvar r_lazyShaders;
inline RendererCvar r_vellFog;
inline RendererCvar r_noFog;
inline RendererCvar r_singleShader;
inline RendererCvar r_fastsky;
inline RendererCvar r_printShaders;
inline RendererCvar r_ignore;
inline RendererCvar r_offsetFactor;
inline RendererCvar r_offsetUnits;
inline RendererCvar r_physicalMapping;
inline RendererCvar r_specularExponentMin;
inline RendererCvar r_specularExponentMax;
inline RendererCvar r_specularScale;
inline RendererCvar r_specularMapping;
inline RendererCvar r_deluxeMapping;
inline RendererCvar r_normalScale;
inline RendererCvar r_normalMapping;
inline RendererCvar r_highQualityNormalMapping;
inline RendererCvar r_liquidMapping;
inline RendererCvar r_reliefDepthScale;
inline RendererCvar r_reliefMapping;
inline RendererCvar r_glowMapping;
inline RendererCvar r_reflectionMapping;

// Post-processing.
inline RendererCvar r_gamma;
inline RendererCvar r_bloom;
inline RendererCvar r_bloomBlur;
inline RendererCvar r_bloomPasses;
inline RendererCvar r_FXAA;
inline RendererCvar r_ssao;

// The frame and the back end.
inline RendererCvar r_smp;
inline RendererCvar r_ignoreGLErrors;
inline RendererCvar r_finish;
inline RendererCvar r_skipBackEnd;
inline RendererCvar r_speeds;
inline RendererCvar r_logFile;
inline RendererCvar r_nobind;
inline RendererCvar r_clear;
inline RendererCvar r_drawBuffer;

// Scenes, views and the world.
inline RendererCvar r_subdivisions;
inline RendererCvar r_noMarksOnTrisurfs;
inline RendererCvar r_stitchCurves;
inline RendererCvar r_lodBias;
inline RendererCvar r_znear;
inline RendererCvar r_zfar;
inline RendererCvar r_facePlaneCull;
inline RendererCvar r_nocurves;
inline RendererCvar r_drawworld;
inline RendererCvar r_portalOnly;
inline RendererCvar r_max_portal_levels;
inline RendererCvar r_lodScale;
inline RendererCvar r_norefresh;
inline RendererCvar r_drawentities;
inline RendererCvar r_drawpolies;
inline RendererCvar r_nocull;
inline RendererCvar r_novis;
inline RendererCvar r_lockpvs;
inline RendererCvar r_noportals;
inline RendererCvar r_maxPolys;     // "r_maxpolys"
inline RendererCvar r_maxPolyVerts; // "r_maxpolyverts"

// Accepted, so that existing configurations keep loading, but without effect.
inline RendererCvar r_ext_vertex_array_object;
inline RendererCvar r_colorMipLevels;
inline RendererCvar r_alphabits;
inline RendererCvar r_simpleMipMaps;
inline RendererCvar r_forceFog;
inline RendererCvar r_drawSun;
inline RendererCvar r_vboDeformVertexes;
inline RendererCvar r_portalSky; // "cg_skybox"
inline RendererCvar r_skipLightBuffer;
inline RendererCvar r_lodTest;
inline RendererCvar r_verbose;
inline RendererCvar r_shadowMapQuality;
inline RendererCvar r_shadowOffsetFactor;
inline RendererCvar r_shadowOffsetUnits;
inline RendererCvar r_cullShadowPyramidCurves;
inline RendererCvar r_cullShadowPyramidTriangles;
inline RendererCvar r_noShadowFrustums;
inline RendererCvar r_showShadowVolumes;
inline RendererCvar r_showAreaPortals;

constexpr int MAX_SHADOWMAPS = 5;

// The side of a shadow map for each level of detail, finest first, as set when the renderer started.
inline std::array<int, MAX_SHADOWMAPS> shadowMapResolutions;
inline std::array<int, MAX_SHADOWMAPS> sunShadowMapResolutions;

// Creates the cvars, applies their latched values and corrects those that are out of range.
void R_RegisterCvars();

// The same for the cvars that only matter when a window is opened.
void R_RegisterWindowCvars();

// Brings the render thread's copies of the cvars up to date. On the main thread, while the render thread is idle.
void R_CopyCvarsForRenderThread();
