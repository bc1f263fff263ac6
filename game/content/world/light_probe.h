// The light that reaches a point of a world, with the main model's brushes casting the shadows.
#pragma once

#include "content/world/world.h"

namespace Content {

class LightProbe {
public:
    explicit LightProbe(const World& world);

    // In a cell, and in no solid brush.
    bool IsOpen(glm::vec3 point) const;

    glm::vec3 OnSurface(glm::vec3 point, glm::vec3 normal) const;

    struct SpaceLight {
        glm::vec3 ambient;
        glm::vec3 directed;
        glm::vec3 direction; // towards the light
    };
    SpaceLight InSpace(glm::vec3 point) const;

private:
    struct Occluder {
        Brush brush;
        bool isSky;
    };

    struct Hit {
        float distance;
        bool isSky = false;
    };

    // The first brush along the ray, or `limit`.
    Hit Trace(glm::vec3 origin, glm::vec3 direction, float limit) const;

    // Calls `receive(direction, colour)` for each sample of each source that the point sees. Sources behind `normal`
    // are skipped, unless that is zero.
    template <typename Receiver>
    void GatherDirect(glm::vec3 point, glm::vec3 normal, Receiver receive) const;

    // The ambient and sky light from the half of all directions round `normal`.
    glm::vec3 GatherIndirect(glm::vec3 point, glm::vec3 normal) const;

    const World& world;
    std::vector<Occluder> occluders;
};

} // namespace Content
