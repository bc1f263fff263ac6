// Cutting a projected polygon to the surfaces of the world.
#pragma once

#include <glm/fwd.hpp>

struct markFragment_t;

// Returns the number of fragments.
int R_MarkFragments(int pointCount, const glm::vec3* points, const glm::vec3& projection, int maxPoints,
                    glm::vec3* pointBuffer, int maxFragments, markFragment_t* fragments);
