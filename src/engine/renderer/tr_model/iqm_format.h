// The records of an IQM file, a skeletal model with its animations, as they lie on disk. Names are offsets into the
// text.
#pragma once

#include "core/geometry/bounds.h"

#include <glm/vec4.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

namespace Iqm {

inline constexpr char IDENTIFIER[16] = "INTERMORVAMODEL";
inline constexpr uint32_t VERSION = 2;
inline constexpr uint32_t MAX_FILE_SIZE = 16 << 20;

struct iqmheader {
    char identifier[16];
    uint32_t version;
    uint32_t fileSize;
    uint32_t flags;
    int32_t num_text;
    int32_t ofs_text;
    int32_t meshCount;
    int32_t meshesOffset;
    int32_t vertexArrayCount;
    int32_t vertexCount;
    int32_t vertexArraysOffset;
    int32_t triangleCount;
    int32_t trianglesOffset;
    int32_t adjacencyOffset;
    int32_t jointCount;
    int32_t jointsOffset;
    int32_t poseCount;
    int32_t posesOffset; // 0 for none
    int32_t animationCount;
    int32_t animationsOffset; // 0 for none
    int32_t frameCount;
    int32_t frameChannelCount;
    int32_t framesOffset; // of uint16 values, one for each animated channel of each pose of each frame
    int32_t boundsOffset; // 0 for none
    int32_t commentsAndExtensions[4];
};
static_assert(sizeof(iqmheader) == 124 && offsetof(iqmheader, boundsOffset) == 104);

struct Mesh {
    uint32_t name;
    uint32_t material;
    uint32_t firstVertex;
    uint32_t vertexCount;
    uint32_t firstTriangle;
    uint32_t triangleCount;
};
static_assert(sizeof(Mesh) == 24);

enum class ArrayType : uint32_t { Position, TexCoord, Normal, Tangent, JointIndexes, JointWeights, Color };
enum class Format : uint32_t { Byte = 0, UnsignedByte = 1, Int = 4, UnsignedInt = 5, Float = 7 };

struct VertexArray {
    ArrayType type;
    uint32_t flags;
    Format format;
    uint32_t size; // components per vertex
    int32_t offset;
};
static_assert(sizeof(VertexArray) == 20);

// Translation, rotation (x, y, z, w) and scale, relative to the parent joint.
inline constexpr int CHANNEL_COUNT = 10;
using Channels = std::array<float, CHANNEL_COUNT>;

struct Joint {
    uint32_t name;
    int32_t parent; // -1 for a root
    Channels transform;
};
static_assert(sizeof(Joint) == 48);

// How one joint's channels follow from a frame's values.
struct Pose {
    int32_t parent;
    uint32_t channelMask;
    Channels offsets;
    Channels scales;
};
static_assert(sizeof(Pose) == 88);

inline constexpr uint32_t ANIMATION_LOOPS = 1;

struct Animation {
    uint32_t name;
    uint32_t firstFrame;
    uint32_t frameCount;
    float frameRate;
    uint32_t flags;
};
static_assert(sizeof(Animation) == 20);

struct FrameBounds {
    Bounds bounds;
    float radii[2];
};
static_assert(sizeof(FrameBounds) == 32);

} // namespace Iqm
