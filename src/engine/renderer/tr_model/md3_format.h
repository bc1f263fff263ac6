// The records of an MD3 file, a frame-animated model, as they lie on disk.
#pragma once

#include "core/geometry/bounds.h"

#include <glm/ext/vector_int3_sized.hpp>
#include <glm/mat3x3.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

namespace Md3 {

inline constexpr std::array<char, 4> IDENTIFIER = {'K', 'V', 'P', '3'};
inline constexpr int32_t VERSION = 15;
inline constexpr float POSITION_STEPS = 64; // in one unit
inline constexpr float ANGLE_STEPS = 255;   // in one turn

// Offsets count from the start of the file.
struct Header {
    std::array<char, 4> identifier;
    int32_t version;
    char name[64];
    int32_t flags;
    int32_t frameCount;
    int32_t tagCount; // in each frame
    int32_t surfaceCount;
    int32_t skinCount;
    int32_t framesOffset;
    int32_t tagsOffset;
    int32_t surfacesOffset;
    int32_t endOffset;
};
static_assert(sizeof(Header) == 108 && offsetof(Header, frameCount) == 76);

struct Frame {
    Bounds bounds;
    glm::vec3 localOrigin;
    float radius;
    char name[16];
};
static_assert(sizeof(Frame) == 56);

// Frame after frame.
struct Tag {
    char name[64];
    glm::vec3 origin;
    glm::mat3 axis;
};
static_assert(sizeof(Tag) == 112);

// Offsets count from this header; the next surface begins at endOffset.
struct SurfaceHeader {
    std::array<char, 4> identifier;
    char name[64];
    int32_t flags;
    int32_t frameCount;
    int32_t materialCount;
    int32_t vertexCount;
    int32_t triangleCount;
    int32_t trianglesOffset;
    int32_t materialsOffset;
    int32_t texCoordsOffset;
    int32_t verticesOffset;
    int32_t endOffset;
};
static_assert(sizeof(SurfaceHeader) == 108 && offsetof(SurfaceHeader, frameCount) == 72);

struct Material {
    char name[64];
    int32_t unused;
};
static_assert(sizeof(Material) == 68);

// Frame after frame.
struct Vertex {
    glm::i16vec3 position;
    uint8_t longitude; // the normal's angle from +z
    uint8_t latitude;  // and round z, from +x
};
static_assert(sizeof(Vertex) == 8);

} // namespace Md3
