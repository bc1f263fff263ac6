// Convex polygons, made by cutting a plane down with other planes.
#pragma once

#include <glm/vec3.hpp>

#include <vector>

// Empty once it has been chopped away.
using winding_t = std::vector<glm::vec3>;

// Half the side of a base winding, which covers the whole map.
constexpr float MAX_MAP_BOUNDS = 65535;

// Within a tenth of a unit on every axis.
bool PointsCoincide(const glm::vec3& a, const glm::vec3& b);

// Scales the vector to length 1, unless its length is 0. Returns the length it had.
float NormalizeInPlace(glm::vec3& vector);

winding_t BaseWindingForPlane(const glm::vec3& normal, float distance);

// Keeps the part in front of the plane. Points within `epsilon` of it count as lying on it.
void ChopWindingInPlace(winding_t& winding, const glm::vec3& normal, float distance, float epsilon);
