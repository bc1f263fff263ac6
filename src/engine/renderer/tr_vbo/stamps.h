// Fixed shapes for debug drawing, light volumes and full-screen passes. A corner's fourth coordinate is ignored.
#pragma once

#include "core/text/color.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>

using stampCorners_t = std::array<glm::vec4, 4>;

// These append to the open batch.
void Tess_AddQuadStampExt2(const stampCorners_t& corners, const Color::Color& color, float s1 = 0, float t1 = 0,
                           float s2 = 1, float t2 = 1);
void Tess_AddTetrahedron(const stampCorners_t& corners, const Color::Color& color);
void Tess_AddCube(const glm::vec3& origin, const glm::vec3& mins, const glm::vec3& maxs, const Color::Color& color);
void Tess_AddCubeWithNormals(const glm::vec3& origin, const glm::vec3& mins, const glm::vec3& maxs,
                             const Color::Color& color);

// Draws a white quad at once with the bound program and state. Whatever the batch held is lost.
void Tess_InstantQuad(const stampCorners_t& corners);
