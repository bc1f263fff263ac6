// The renderer's entry points: the only way in for the rest of the engine.
#pragma once

#include "core/text/color.h"
#include "renderer/public/handles.h"

#include <glm/fwd.hpp>

#include <vector>

// Gathers the entry points in one table of function pointers, which GetRefAPI hands out in return
// for the engine's own table of services. Calls then go through the slots: the registering ones
// return integer handles or pointers, and the scene, drawing and skeleton slots take these back as
// arguments. Most records are merely declared here, because pointers and references need no more;
// a caller that fills or reads such a record includes the header that defines it.
struct fontInfo_t;
struct glconfig2_t;
struct glconfig_t;
struct glyphInfo_t;
struct markFragment_t;
struct orientation_t;
struct polyVert_t;
struct refdef_t;
struct refEntity_t;
struct refimport_t;
struct refLight_t;
struct refSkeleton_t;

// All entries are called on the main thread: RE_BeginRegistration first, then the registrations, RE_EndRegistration,
// and for each frame RE_BeginFrame, scenes and 2D drawing, RE_EndFrame. Resources may also be registered later. The
// header of each function says what it does.
struct refexport_t {
    // What the renderer took from Hunk_Alloc stays in place until the engine clears the hunk, so
    // that clearing has to come after this call.
    void (*RE_Shutdown)(bool destroyWindow);
    bool (*RE_BeginRegistration)(glconfig_t* config, glconfig2_t* config2);
    int (*RE_RegisterModel)(const char* name);
    int (*RE_RegisterSkin)(const char* name);
    int (*RE_RegisterShader)(const char* name, RegisterShaderFlags_t flags);
    fontInfo_t* (*RE_RegisterFont)(const char* name, const char* fallbackName, int pointSize);
    void (*RE_UnregisterFont)(fontInfo_t* font);
    void (*RE_Glyph)(fontInfo_t* font, const char* utf8, glyphInfo_t* glyph);
    void (*RE_GlyphChar)(fontInfo_t* font, int codePoint, glyphInfo_t* glyph);
    void (*RE_LoadWorldMap)(const char* name);
    void (*RE_SetWorldVisData)(const unsigned char* visibility);
    void (*RE_EndRegistration)();

    void (*RE_ClearScene)();
    void (*RE_AddRefEntityToScene)(const refEntity_t* entity);
    int (*R_LightForPoint)(const glm::vec3& point, glm::vec3& ambient, glm::vec3& directed, glm::vec3& direction);
    void (*RE_AddPolyToSceneKd)(int material, int vertexCount, const polyVert_t* vertices);
    void (*RE_AddPolysToScene)(int material, int vertexCount, const polyVert_t* vertices, int polygonCount);
    // `flags` takes the bits of dynamicLightFlags_t, joined with |, so an inverse and restricted
    // light passes 1 | 2 = 3. With the restricting bit the order of the Add calls matters, because
    // the next dynamic light ends the set of entities that this one reaches.
    void (*RE_AddDynamicLightToSceneKd)(const glm::vec3& origin, float radius, float intensity, float r, float g,
                                        float b, int material, int flags);
    void (*RE_AddDynamicLightToSceneMv3A)(const glm::vec3& origin, float intensity, float r, float g, float b);
    void (*RE_RenderScene)(const refdef_t* refdef);

    void (*RE_SetColor)(const Color::Color& color);
    void (*RE_SetClipRegion)(const float* region);
    void (*RE_StretchPic)(float x, float y, float w, float h, float s1, float t1, float s2, float t2, int material);
    void (*RE_RotatedPic)(float x, float y, float w, float h, float s1, float t1, float s2, float t2, int material,
                          float angle);
    void (*RE_StretchPicGradient)(float x, float y, float w, float h, float s1, float t1, float s2, float t2,
                                  int material, const Color::Color& gradientColor, int gradientType);
    void (*RE_2DPolyies)(const polyVert_t* vertices, int vertexCount, int material);

    void (*RE_BeginFrame)();
    void (*RE_EndFrame)(int* frontEndMsec, int* backEndMsec);

    // The caller provides both output buffers; maxPoints and maxFragments tell how many elements
    // they have room for, so they must not exceed the real sizes.
    int (*R_MarkFragments)(int pointCount, const glm::vec3* points, const glm::vec3& projection, int maxPoints,
                           glm::vec3* pointBuffer, int maxFragments, markFragment_t* fragments);
    void (*RE_ProjectDecal)(int material, int pointCount, const glm::vec3* points, const glm::vec4& projection,
                            const Color::Color& color, int lifeTime, int fadeTime);
    void (*RE_ClearDecals)();

    int (*RE_LerpTagKd)(orientation_t* tag, const refEntity_t* entity, const char* tagName, int startIndex);
    void (*R_ModelBounds)(int model, glm::vec3& mins, glm::vec3& maxs);
    void (*R_RemapShader)(const char* oldName, const char* newName, const char* timeOffset);
    bool (*R_GetEntityToken)(char* buffer, int size);
    bool (*R_inPVS)(const glm::vec3& one, const glm::vec3& other);
    bool (*R_inPVVS)(const glm::vec3& one, const glm::vec3& other);
    bool (*RE_LoadDynamicShader)(const char* name, const char* text);
    void (*RE_Finish)();
    void (*RE_TakeVideoFrame)(int width, int height, unsigned char* captureBuffer, unsigned char* encodeBuffer,
                              bool motionJpeg);
    void (*RE_AddRefLightToScene)(const refLight_t* light);

    // The answer 0 for a failure is also the handle of the default animation. It can therefore be
    // passed on without a check: that animation has no frames, RE_AnimNumFrames gives 0 for it and
    // RE_BuildSkeleton false.
    int (*RE_RegisterAnimation)(const char* name);
    bool (*RE_CheckSkeleton)(refSkeleton_t* skeleton, int model, int animation);
    // Mixes two frames into the caller's skeleton: fraction 0 gives startFrame, 1 gives endFrame,
    // 0.25 a pose a quarter of the way. On false the skeleton keeps its former contents, so the
    // result must be checked before the pose is used.
    bool (*RE_BuildSkeleton)(refSkeleton_t* skeleton, int animation, int startFrame, int endFrame, float fraction,
                             bool clearOrigin);
    // The result replaces the first skeleton, and `blend` is left alone. Both need the same number
    // of bones; otherwise the call returns false and changes nothing.
    bool (*RE_BlendSkeleton)(refSkeleton_t* skeleton, const refSkeleton_t* blend, float fraction);
    int (*RE_BoneIndex)(int model, const char* boneName);
    int (*RE_AnimNumFrames)(int animation);
    int (*RE_AnimFrameRate)(int animation);

    int (*RE_RegisterVisTest)();
    void (*RE_AddVisTestToScene)(int test, const glm::vec3& position, float depthAdjust, float area);
    float (*RE_CheckVisibility)(int test);
    void (*RE_UnregisterVisTest)(int test);

    void (*RE_SetColorGrading)(int slot, int material);
    void (*RE_ScissorEnable)(bool enable);
    void (*RE_ScissorSet)(int x, int y, int w, int h);
    void (*R_SetAltShaderTokens)(const char* tokens);
    void (*RE_GetTextureSize)(int material, int* width, int* height);
    void (*RE_2DPolyiesIndexed)(const polyVert_t* vertices, int vertexCount, const int* indexes, int indexCount,
                                int translationX, int translationY, int material);
    int (*RE_GenerateTexture)(const unsigned char* rgba, int width, int height);
    const char* (*RE_GetShaderNameFromHandle)(int material);
    // Takes the stream by value, so a caller that is done with its buffer can move it in and save
    // a copy.
    void (*RE_SendBotDebugDrawCommands)(std::vector<char> stream);
};
// Function pointers of one size leave no padding, so the size counts the slots. Adding or removing
// one stops the build until the number here is changed too.
static_assert(sizeof(refexport_t) == 61 * sizeof(void (*)()));

constexpr int REF_API_VERSION = 1;

// Takes a copy of the services and returns the entry points. Touches neither the window nor OpenGL.
refexport_t* GetRefAPI(int apiVersion, const refimport_t* services);
