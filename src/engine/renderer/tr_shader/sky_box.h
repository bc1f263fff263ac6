// The imaginary box around the viewer on which the sky is drawn, and the cloud layer as it appears on that box.
#pragma once

#include <array>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

inline constexpr int SKY_SIDES = 6;       // +x, -x, +y, -y, top, bottom
inline constexpr int SKY_GRID_POINTS = 9; // along each edge of a side

// By row t, then column s.
template <typename T>
using SkyGrid = std::array<std::array<T, SKY_GRID_POINTS>, SKY_GRID_POINTS>;

// Of the sky material that was parsed last.
extern std::array<SkyGrid<glm::vec2>, SKY_SIDES> s_cloudTexCoords;

// The side coordinate, from -1 to 1, of a row or column of the grid.
constexpr float SkyGridCoordinate(int index)
{
    constexpr int MIDDLE = SKY_GRID_POINTS / 2;
    return static_cast<float>(index - MIDDLE) / MIDDLE;
}

// For each component of the result, 1, 2 or 3 takes the vector's first, second or third; a minus negates it.
glm::vec3 PickComponents(const glm::vec3& vector, const int (&sources)[3]);

// The point (s, t) of a side, relative to the viewer, on a box whose corners lie just inside the far plane.
glm::vec3 MakeSkyVec(float s, float t, int side, float zFar);

// Fills s_cloudTexCoords for clouds at this height above a round world.
void R_InitCloudTexCoords(float cloudHeight);
