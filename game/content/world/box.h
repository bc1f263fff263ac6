// An axis-aligned box.
#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <glm/vector_relational.hpp>

namespace Content {

// Numbered as a brush's first sides are.
enum Side { WEST, EAST, SOUTH, NORTH, BOTTOM, TOP, SIDE_COUNT };

// Sides come in pairs, the negative one first, so halving yields the axis: SOUTH is 2 and NORTH is
// 3, both on axis 1.
constexpr int AxisOf(Side side)
{
    return side / 2;
}

constexpr bool IsPositive(Side side)
{
    return side % 2 == 1;
}

constexpr Side Opposite(Side side)
{
    // Flips the lowest bit, which tells the two sides of a pair apart: TOP, 5, becomes BOTTOM, 4.
    return static_cast<Side>(side ^ 1);
}

inline glm::vec3 NormalOf(Side side)
{
    glm::vec3 normal(0);
    normal[AxisOf(side)] = IsPositive(side) ? 1 : -1;
    return normal;
}

inline constexpr Side ALL_SIDES[] = {WEST, EAST, SOUTH, NORTH, BOTTOM, TOP};

struct Box {
    // Empty, until something is added.
    glm::vec3 mins{1e9f};
    // Inverted, so that the first Add replaces both corners; until then Contains is false for
    // every point.
    glm::vec3 maxs{-1e9f};

    glm::vec3 Size() const { return maxs - mins; }
    glm::vec3 Center() const { return (mins + maxs) * 0.5f; }
    float At(Side side) const { return (IsPositive(side) ? maxs : mins)[AxisOf(side)]; }
    float& At(Side side) { return (IsPositive(side) ? maxs : mins)[AxisOf(side)]; }

    bool Contains(glm::vec3 point) const
    {
        // Points on the boundary count as inside, unlike boxes that touch in Overlaps.
        return glm::all(glm::greaterThanEqual(point, mins)) && glm::all(glm::lessThanEqual(point, maxs));
    }

    // Boxes that only touch do not overlap.
    bool Overlaps(const Box& other) const
    {
        return glm::all(glm::lessThan(mins, other.maxs)) && glm::all(glm::greaterThan(maxs, other.mins));
    }

    Box Grown(float margin) const { return {mins - margin, maxs + margin}; }

    // One side, as a box without thickness.
    Box Flattened(Side side) const
    {
        Box flat = *this;
        // Moves the far side onto this one: for TOP, mins.z becomes maxs.z. Overlaps finds such a
        // box only where it lies strictly inside the other along that axis.
        flat.At(Opposite(side)) = At(side);
        return flat;
    }

    void Add(const Box& other)
    {
        mins = glm::min(mins, other.mins);
        maxs = glm::max(maxs, other.maxs);
    }

    void Add(glm::vec3 point) { Add({point, point}); }
};

} // namespace Content
