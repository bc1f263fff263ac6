// What the three kinds of model share: triangles, and the tangent frames that follow from them.
#pragma once

#include "renderer/tr_common/math/tangents.h"

#include <array>
#include <cstdint>
#include <span>

// Clockwise, seen from the front.
using modelTriangle_t = std::array<uint32_t, 3>;

// The most that one batch can hold, and so the limits of an MD3 or MD5 surface.
inline constexpr int MAX_SURFACE_VERTEXES = 10000;
inline constexpr int MAX_SURFACE_TRIANGLES = 20000;

bool R_TrianglesFit(std::span<const modelTriangle_t> triangles, size_t vertexCount);

// For each vertex, the normalised sums of the tangents and binormals of its triangles.
void R_SmoothTangents(std::span<const glm::vec3> positions, std::span<const glm::vec2> texCoords,
                      std::span<const modelTriangle_t> triangles, std::span<TriangleTangents> tangents);
