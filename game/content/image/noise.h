// Noise that is the same in every build, and that tiles.
#pragma once

#include <glm/vec2.hpp>

namespace Content {

// An unrelated number from 0 to 1 for each cell and seed.
float Random(glm::ivec2 cell, int seed = 0);

// Smooth, from 0 to 1, with `cells` bumps across the unit square, after which it repeats.
float Noise(glm::vec2 at, glm::ivec2 cells, int seed = 0);

// Noise with finer and weaker copies of itself added.
float FractalNoise(glm::vec2 at, glm::ivec2 cells, int seed = 0, int octaves = 4);

} // namespace Content
