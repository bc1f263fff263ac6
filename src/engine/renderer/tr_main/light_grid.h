// Sampling the world's light grid.
#pragma once

#include <glm/fwd.hpp>

// Returns 0, and writes nothing, when there is no grid.
int R_LightForPoint(const glm::vec3& point, glm::vec3& ambient, glm::vec3& directed, glm::vec3& direction);
