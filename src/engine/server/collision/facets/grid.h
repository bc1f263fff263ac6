// A patch's control points, refined into a grid of points on the curve.
#pragma once

#include <glm/vec3.hpp>

#include <span>
#include <vector>

constexpr int MAX_GRID_SIZE = 129;

struct cGrid_t {
    std::vector<std::vector<glm::vec3>> points; // [column][row]
    bool wrapWidth = false;                     // the last column is the first one again
    bool wrapHeight = false;

    int Width() const { return static_cast<int>(points.size()); }
    int Height() const { return static_cast<int>(points.front().size()); }
};

// Subdivides in both directions until the cells follow the curve within 16 units. The rows of the control points
// become the grid's columns. Drops when that takes more than MAX_GRID_SIZE either way.
cGrid_t CM_BuildPatchGrid(int width, int height, std::span<const glm::vec3> controlPoints);
