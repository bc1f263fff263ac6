// Value noise.
#include "content/image/noise.h"

#include <glm/common.hpp>

#include <cstdint>

namespace Content {

// Hashes grid cells into repeatable numbers, blends the four around a point, and sums such layers
// at doubling frequencies. No state is kept, so equal arguments give equal results.
float Random(glm::ivec2 cell, int seed)
{
    uint32_t hash = uint32_t(cell.x) * 0x9E3779B1u + uint32_t(cell.y) * 0x85EBCA77u + uint32_t(seed) * 0xC2B2AE3Du + 1;
    hash = (hash ^ hash >> 15) * 0x2C1B3C6Du;
    hash = (hash ^ hash >> 13) * 0x297A2D39u;
    // A float holds 24 bits exactly, so the result stays below 1.
    return static_cast<float>(hash >> 8) / (1 << 24);
}

float Noise(glm::vec2 at, glm::ivec2 cells, int seed)
{
    const glm::vec2 position = glm::fract(at) * glm::vec2(cells);
    const glm::vec2 blend = glm::smoothstep(0.0f, 1.0f, glm::fract(position));
    // The remainder makes the noise tile: with 4 cells, the corner to the right of cell 3 is 4 % 4
    // = 0.
    const auto corner = [&](int x, int y) { return Random((glm::ivec2(position) + glm::ivec2(x, y)) % cells, seed); };
    return glm::mix(glm::mix(corner(0, 0), corner(1, 0), blend.x), glm::mix(corner(0, 1), corner(1, 1), blend.x),
                    blend.y);
}

float FractalNoise(glm::vec2 at, glm::ivec2 cells, int seed, int octaves)
{
    float sum = 0;
    float total = 0;
    for (int octave = 0; octave < octaves; octave++) {
        const float weight = 1.0f / static_cast<float>(1 << octave);
        sum += weight * Noise(at, cells * (1 << octave), seed + octave);
        total += weight;
    }
    // Four octaves weigh 1.875 together; dividing by that restores the range from 0 to 1.
    return sum / total;
}

} // namespace Content
