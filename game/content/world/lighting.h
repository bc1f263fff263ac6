// Stores a world's light: in light maps, in vertex colours and in the light grid.
#pragma once

#include "content/world/light_probe.h"

#include <functional>

namespace Content {

// The renderer shifts stored light up by two bits, so this byte is full brightness.
inline constexpr int FULL_LIGHT = 63;

class Lighting {
public:
    explicit Lighting(const World& world) : world(world), probe(world) {}

    // Sets the surface's vertex colours and light-map coordinates. Returns its light map's number, or -1.
    int32_t Illuminate(Surface& surface);

    const std::vector<uint8_t>& Lightmaps() const { return lightmaps; }
    std::vector<WorldFile::LightGridPoint> Grid(const Box& worldBounds) const;

    // A surface laid flat over the unit square.
    struct Chart {
        struct Sample {
            glm::vec3 position;
            glm::vec3 normal;
        };
        glm::vec2 size; // in world units
        std::vector<glm::vec2> vertexCoords;
        std::function<Sample(glm::vec2)> sample;
    };

private:
    struct Placement {
        int32_t lightmap;
        glm::ivec2 corner;
    };

    Placement Allocate(glm::ivec2 size);
    std::vector<glm::vec3> ComputeTexels(const Chart& chart, glm::ivec2 size) const;
    void Store(const std::vector<glm::vec3>& texels, glm::ivec2 size, const Placement& placement);

    const World& world;
    LightProbe probe;
    std::vector<uint8_t> lightmaps;
    std::vector<std::array<int, WorldFile::LIGHTMAP_SIDE>> columnHeights; // the rows taken, per light map
};

} // namespace Content
