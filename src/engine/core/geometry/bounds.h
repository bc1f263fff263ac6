// An axis-aligned box.
#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

struct Bounds {
    glm::vec3 mins;
    glm::vec3 maxs;

    // The inside-out box from which bounds are grown. No map reaches its corners.
    static constexpr Bounds Empty()
    {
        constexpr float BEYOND_THE_WORLD = 99999.0f;
        return {glm::vec3(BEYOND_THE_WORLD), glm::vec3(-BEYOND_THE_WORLD)};
    }

    void Add(const glm::vec3& point)
    {
        mins = glm::min(mins, point);
        maxs = glm::max(maxs, point);
    }

    void Add(const Bounds& other)
    {
        mins = glm::min(mins, other.mins);
        maxs = glm::max(maxs, other.maxs);
    }

    glm::vec3 Center() const { return (mins + maxs) * 0.5f; }

    // Boxes that only touch count.
    bool Intersects(const Bounds& other) const
    {
        return mins.x <= other.maxs.x && mins.y <= other.maxs.y && mins.z <= other.maxs.z && other.mins.x <= maxs.x &&
               other.mins.y <= maxs.y && other.mins.z <= maxs.z;
    }
};
static_assert(sizeof(Bounds) == 24);
