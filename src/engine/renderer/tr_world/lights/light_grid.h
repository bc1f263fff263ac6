// Sampling the world's light grid.
#pragma once

#include <glm/vec3.hpp>

#include <span>

struct trRefdef_t;
struct trRefEntity_t;
struct world_t;

// A component of a direction is stored as 128 + 127 times its value.
inline constexpr float GRID_DIRECTION_ZERO = 128;
inline constexpr float GRID_DIRECTION_SCALE = 127;

// A weighted sum of grid points.
struct GridLight {
    glm::vec3 ambient{0};
    glm::vec3 directed{0};
    glm::vec3 direction{0};
    float weight = 0;
};

// Sums a cube of points that starts at `from`; weights[i] holds, for each axis, the weight of the point i steps on.
// Black points and those outside the grid are left out.
GridLight R_InterpolateLightGrid(const world_t& world, const glm::ivec3& from, std::span<const glm::vec3> weights);

// The direction points towards the light. Returns 0, and writes nothing, when there is no grid.
int R_LightForPoint(const glm::vec3& point, glm::vec3& ambient, glm::vec3& directed, glm::vec3& direction);

// Gives the entity its light, once for each scene: from the grid, or a fixed one when the scene has none.
void R_SetupEntityLighting(const trRefdef_t& refdef, trRefEntity_t& entity, const glm::vec3* lightOrigin = nullptr);
