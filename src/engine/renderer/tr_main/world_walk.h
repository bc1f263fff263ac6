// Walking the world's tree and its visibility data.
#pragma once

#include <glm/fwd.hpp>

// Whether one point's cluster can see the other's, directly or by way of a third.
bool R_inPVS(const glm::vec3& one, const glm::vec3& other);
bool R_inPVVS(const glm::vec3& one, const glm::vec3& other);
