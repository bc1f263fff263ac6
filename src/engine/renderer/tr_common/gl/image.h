// The record of a texture and the parameters it is created with.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t IMAGE_NAME_SIZE = 64;
inline constexpr int MAX_IMAGE_SIDE = 65535;

inline constexpr int IMGBIT_NOPICMIP = 0x1;  // never downscaled
inline constexpr int IMGBIT_NORMALMAP = 0x4; // texels are renormalised
inline constexpr int IMGBIT_RGBA16F = 0x8;
inline constexpr int IMGBIT_RGBA32F = 0x10;
inline constexpr int IMGBIT_TWOCOMP16F = 0x20;
inline constexpr int IMGBIT_TWOCOMP32F = 0x40;
inline constexpr int IMGBIT_ONECOMP16F = 0x80;
inline constexpr int IMGBIT_ONECOMP32F = 0x100;
inline constexpr int IMGBIT_DEPTH16 = 0x200;
inline constexpr int IMGBIT_DEPTH24 = 0x400;
inline constexpr int IMGBIT_DEPTH32 = 0x800;
inline constexpr int IMGBIT_DEPTH24_STENCIL8 = 0x1000;
inline constexpr int IMGBIT_LIGHTMAP = 0x2000; // colour-shifted on load, stored without alpha
inline constexpr int IMGBIT_RGBA16 = 0x4000;
inline constexpr int IMGBIT_KEEPALPHA = 0x8000;   // has an alpha channel even when opaque
inline constexpr int IMGBIT_ALPHATEST = 0x10000;  // only carried
inline constexpr int IMGBIT_HASALPHA = 0x20000;   // set by the upload
inline constexpr int IMGBIT_COLORGRADE = 0x40000; // only carried
inline constexpr int IMGBIT_BC1 = 0x80000;
inline constexpr int IMGBIT_BC2 = 0x100000;
inline constexpr int IMGBIT_BC3 = 0x200000;
inline constexpr int IMGBIT_BC4 = 0x400000;
inline constexpr int IMGBIT_BC5 = 0x800000;
inline constexpr int IMGBIT_RGBA32UI = 0x1000000;
inline constexpr int IMGBITS_COMPRESSED = IMGBIT_BC1 | IMGBIT_BC2 | IMGBIT_BC3 | IMGBIT_BC4 | IMGBIT_BC5;

enum filterType_t : int32_t {
    FILTER_MIPMAPPED, // follows r_textureMode and the anisotropy
    FILTER_LINEAR,
    FILTER_NEAREST,
};

enum wrapKind_t : int32_t {
    WRAP_REPEAT,
    WRAP_CLAMP,
    WRAP_EDGECLAMP,
    WRAP_ONECLAMP,       // opaque white border
    WRAP_ZEROCLAMP,      // opaque black border
    WRAP_ALPHAZEROCLAMP, // transparent black border
};

struct wrapType_t {
    wrapKind_t s;
    wrapKind_t t;

    constexpr wrapType_t(wrapKind_t both = WRAP_REPEAT) : s(both), t(both) {}
    constexpr wrapType_t(wrapKind_t sKind, wrapKind_t tKind) : s(sKind), t(tKind) {}
    bool operator==(const wrapType_t&) const = default;
};

struct imageParams_t {
    int bits = 0;
    filterType_t filterType = FILTER_MIPMAPPED;
    wrapType_t wrapType{};
    int minDimension = 0; // the material's limits on downscaling; 0: none
    int maxDimension = 0;
};

// Lies on the hunk. Its texture is deleted when the renderer shuts down.
struct image_t {
    char name[IMAGE_NAME_SIZE];
    uint32_t type; // GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP or GL_TEXTURE_3D
    uint32_t glTextureName;
    uint16_t width; // as supplied
    uint16_t height;
    uint16_t uploadWidth; // after downscaling
    uint16_t uploadHeight;
    int lastBoundFrame;
    uint32_t internalFormat;
    int bits;
    filterType_t filterType;
    wrapType_t wrapType;
    image_t* next; // in its bucket of the name hash
};

inline constexpr int CUBE_FACES = 6; // in the order +X, -X, +Y, -Y, +Z, -Z
inline constexpr int RGBA_TEXEL_SIZE = 4;
inline constexpr int BLOCK_SIDE = 4; // texels along the side of a compressed block

// Bytes of one block of the compression that the bits name.
constexpr size_t R_ImageBlockSize(int bits)
{
    return (bits & (IMGBIT_BC1 | IMGBIT_BC4)) ? 8 : 16;
}

// Bytes of one layer of one level: blocks when the bits name a compression, else RGBA8 texels.
constexpr size_t R_ImageLevelSize(int bits, size_t width, size_t height)
{
    if (!(bits & IMGBITS_COMPRESSED)) {
        return width * height * RGBA_TEXEL_SIZE;
    }
    return ((width + BLOCK_SIDE - 1) / BLOCK_SIDE) * ((height + BLOCK_SIDE - 1) / BLOCK_SIDE) * R_ImageBlockSize(bits);
}
