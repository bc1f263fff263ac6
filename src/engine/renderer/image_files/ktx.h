// The layout of a KTX 1.1 file: the header, key/value data, and for each level the size of a face and then the faces.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::array<uint8_t, 12> KTX_IDENTIFIER = {0xAB, 'K',  'T',  'X',  ' ',  '1',
                                                           '1',  0xBB, '\r', '\n', 0x1A, '\n'};
inline constexpr uint32_t KTX_NATIVE_ORDER = 0x04030201;
inline constexpr uint32_t KTX_SWAPPED_ORDER = 0x01020304;

// What follows the identifier and the byte-order word.
struct KtxHeader {
    uint32_t glType;
    uint32_t glTypeSize;
    uint32_t glFormat;
    uint32_t glInternalFormat;
    uint32_t glBaseInternalFormat;
    uint32_t pixelWidth;
    uint32_t pixelHeight;
    uint32_t pixelDepth;
    uint32_t numberOfArrayElements;
    uint32_t numberOfFaces;
    uint32_t numberOfMipmapLevels;
    uint32_t bytesOfKeyValueData;
};
inline constexpr int64_t KTX_HEADER_SIZE = sizeof(KTX_IDENTIFIER) + sizeof(KTX_NATIVE_ORDER) + sizeof(KtxHeader);
static_assert(KTX_HEADER_SIZE == 64);

// Rows and faces are padded to whole words.
constexpr int64_t KtxPadded(int64_t size)
{
    return (size + 3) / 4 * 4;
}
