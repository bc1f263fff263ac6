// The polygons that game modules hand to the renderer and get back from it.
#pragma once

#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

struct polyVert_t {
    glm::vec3 position;
    glm::vec2 texCoords;
    glm::u8vec4 color;
};
static_assert(sizeof(polyVert_t) == 24);

// One piece of a mark: a run of points in the buffer that R_MarkFragments filled.
struct markFragment_t {
    int32_t firstPoint;
    int32_t numPoints;
};
static_assert(sizeof(markFragment_t) == 8);
