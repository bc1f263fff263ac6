// Finds the parts of the sky box that lie behind triangles, as seen from its centre.
#pragma once

#include "renderer/tr_shader/sky_box.h"

#include <optional>
#include <span>

// The rows (t) and columns (s) of a side's grid points, both ends included.
struct SkyGridRange {
    glm::ivec2 first;
    glm::ivec2 last;
};

class SkyCoverage {
public:
    SkyCoverage();

    // The points are those of a convex polygon, relative to the viewer. The stage counts the planes it has been cut by.
    void ClipSkyPolygon(std::span<const glm::vec3> points, int stage = 0);

    // The cells of the side that hold all that is covered of it, if anything is.
    std::optional<SkyGridRange> CoveredCells(int side) const;

private:
    void AddSkyPolygon(std::span<const glm::vec3> points);

    // In side coordinates.
    std::array<glm::vec2, SKY_SIDES> sky_mins;
    std::array<glm::vec2, SKY_SIDES> sky_maxs;
};
