// Sampling the world's light grid.
#pragma once

#include <glm/fwd.hpp>

struct trRefdef_t;
struct trRefEntity_t;

// The direction points towards the light. Returns 0, and writes nothing, when there is no grid.
int R_LightForPoint(const glm::vec3& point, glm::vec3& ambient, glm::vec3& directed, glm::vec3& direction);

// Gives the entity its light, once for each scene: from the grid, or a fixed one when the scene has none.
void R_SetupEntityLighting(const trRefdef_t& refdef, trRefEntity_t& entity, const glm::vec3* lightOrigin = nullptr);
