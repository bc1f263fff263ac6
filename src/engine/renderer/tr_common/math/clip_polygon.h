// A convex polygon that planes cut down, without allocating.
#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <array>
#include <span>

// Points beyond the capacity are lost, so callers leave room for the one that each cut may add.
template <size_t Capacity>
class ClipPolygon {
public:
    explicit ClipPolygon(std::span<const glm::vec3> corners)
    {
        for (const glm::vec3& corner : corners) {
            Append(corner);
        }
    }

    std::span<const glm::vec3> Points() const { return {points.data(), count}; }

    // Keeps what lies in front of the plane (normal, distance). Points within the tolerance count as on it, and a
    // polygon needs one beyond that to survive.
    void KeepFront(const glm::vec4& plane, float tolerance)
    {
        std::array<glm::vec3, Capacity> before;
        std::array<float, Capacity> distances;
        const size_t numBefore = count;
        bool anyInFront = false;
        for (size_t i = 0; i < numBefore; ++i) {
            before[i] = points[i];
            distances[i] = glm::dot(glm::vec3(plane), points[i]) - plane.w;
            anyInFront |= distances[i] > tolerance;
        }

        count = 0;
        for (size_t i = 0; anyInFront && i < numBefore; ++i) {
            const size_t next = (i + 1) % numBefore;
            const float here = distances[i];
            const float there = distances[next];
            if (here >= -tolerance) {
                Append(before[i]);
            }
            if (std::min(here, there) < -tolerance && std::max(here, there) > tolerance) {
                Append(before[i] + (before[next] - before[i]) * (here / (here - there)));
            }
        }
    }

private:
    void Append(const glm::vec3& point)
    {
        if (count < Capacity) {
            points[count++] = point;
        }
    }

    std::array<glm::vec3, Capacity> points;
    size_t count = 0;
};
