// How a texture of each internal format is read back from the GPU and described in a KTX file.
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <optional>

struct KtxPixelFormat {
    GLenum type;   // 0 when compressed
    GLenum format; // 0 when compressed
    GLenum baseFormat;
    uint32_t typeSize;
    uint32_t texelSize; // in bytes; 0 when compressed
};

std::optional<KtxPixelFormat> R_KtxPixelFormat(GLenum internalFormat);
