// What the renderer found out about the window and the OpenGL implementation, as the client game module gets it.
#pragma once

#include <cstddef>
#include <cstdint>

enum glDriverClass_t : int32_t { GLDRV_INTEGRATED, GLDRV_STANDALONE, GLDRV_OPENGL3, GLDRV_MESA };
enum glHardwareClass_t : int32_t { GLHW_GENERIC, GLHW_R300 };
enum textureCompression_t : int32_t { TC_NONE, TC_S3TC };

// The client game module receives this record byte for byte.
struct glconfig_t {
    char rendererText[1024];
    char vendorText[1024];
    char versionText[1024];
    char extensionsText[4096]; // names separated by single blanks
    int32_t textureSizeMax;
    int32_t reserved0;
    int32_t colorBitCount;
    int32_t depthBitCount;
    int32_t stencilBitCount;
    glDriverClass_t driverClass;
    glHardwareClass_t hardwareClass;
    textureCompression_t compressionKind;
    int32_t reserved1[2];
    int32_t windowWidth; // in pixels; 0 while there is no window
    int32_t windowHeight;
    int32_t refreshRate; // never known: stays 0
    bool renderThreadOn;
    uint8_t padding[3];
};
static_assert(sizeof(glconfig_t) == 7224);
static_assert(offsetof(glconfig_t, textureSizeMax) == 7168);
static_assert(offsetof(glconfig_t, windowWidth) == 7208);
static_assert(offsetof(glconfig_t, renderThreadOn) == 7220);
