// What the renderer found out about the window and the OpenGL implementation.
#pragma once

#include "vm/records/gl_config.h"

#include <cstdint>

// A feature's flag is set when the implementation has it and its cvar allows it.
struct glconfig2_t {
    bool rgtcCompression;
    bool coreProfile;
    int32_t cubeMapSizeMax;
    bool occlusionQueries;
    int32_t occlusionQueryBitCount;
    char glslVersionText[1024];
    int32_t glslVersion; // major * 100 + minor
    int32_t vertexUniformComponentsMax;
    int32_t vertexAttribsMax;
    bool gpuSkinning;
    int32_t gpuSkinningBonesMax;
    bool drawBuffers;
    bool halfFloatTextures;
    bool floatTextures;
    bool integerTextures;
    bool rgTextures;
    bool gpuShader4;
    bool textureGather;
    int32_t drawBuffersMax;
    float anisotropyMax;
    bool anisotropicFiltering;
    int32_t renderbufferSizeMax;
    int32_t colorAttachmentsMax;
    bool programBinaries;
    bool bufferStorage;
    bool uniformBuffers;
    bool mapBufferRange;
    bool syncObjects;
};
static_assert(sizeof(glconfig2_t) == 1096);
