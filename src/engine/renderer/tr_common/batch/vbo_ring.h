// The persistently mapped ring of a streaming buffer, whose state the batch keeps.
#pragma once

#include <GL/glew.h>

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int RING_SEGMENTS = 4;

// The mapping of one streaming buffer. Fences keep the CPU out of a segment that the GPU may still be reading.
struct vboRing_t {
    std::byte* base; // null outside the persistent ring mode
    uint32_t elementSize;
    uint32_t segmentElements;
    int activeSegment;
    std::array<GLsync, RING_SEGMENTS> fences;
    std::byte* window; // room mapped for the next batch; null when there is none
};
