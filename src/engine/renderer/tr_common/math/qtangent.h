// A vertex's tangent frame, packed into the quaternion that the GPU programs read as attr_QTangent.
#pragma once

#include <glm/ext/vector_int4_sized.hpp>
#include <glm/vec3.hpp>

// x, y, z and w, each times 32767. w is never 0, and negative for a left-handed frame.
using qtangent_t = glm::i16vec4;

// The normal should have unit length. The other two are made perpendicular to it and to each other; any of the three
// may be zero and is then made up from the rest.
qtangent_t R_TBNtoQtangents(const glm::vec3& tangent, const glm::vec3& binormal, const glm::vec3& normal);

glm::vec3 R_QtangentsToNormal(const qtangent_t& qtangent);
