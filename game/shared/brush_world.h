// The solid brushes of a map, and boxes swept against them. Curved surfaces and triangle soups are not solid.
#pragma once

#include "core/geometry/bounds.h"
#include "world_file/world_file.h"

namespace Game {

// An inline model where it is just now, such as a door.
struct Obstacle {
    int model;
    glm::vec3 offset;
};

struct Trace {
    float fraction = 1; // of the way that is free
    glm::vec3 end{};
    glm::vec3 normal{}; // of the side that was hit

    bool Hit() const { return fraction < 1; }
};

class BrushWorld {
public:
    // Without brushes.
    BrushWorld() = default;

    // Drops when the file is malformed.
    explicit BrushWorld(const WorldFile::Reader& file);

    // Model 0 is the world itself.
    int ModelCount() const { return static_cast<int>(models.size()); }
    const Bounds& ModelBounds(int model) const { return models.at(model).bounds; }

    // Moves a box, given relative to its origin, until it would touch the world or an obstacle. A brush that the box
    // starts in does not hold it, so nothing stays stuck. Obstacles with an unknown model are ignored.
    Trace Sweep(const Bounds& box, const glm::vec3& from, const glm::vec3& to,
                std::span<const Obstacle> obstacles = {}) const;

private:
    struct Brush {
        Bounds bounds;
        int32_t firstSide;
        int32_t sideCount;
    };

    struct Model {
        Bounds bounds;
        int32_t firstBrush;
        int32_t brushCount;
    };

    void SweepModel(const Model& model, const Bounds& box, const glm::vec3& from, const glm::vec3& to,
                    Trace& trace) const;

    std::vector<WorldFile::Plane> sides;
    std::vector<Brush> brushes; // all of the file's; one that is not solid has no sides
    std::vector<Model> models;
};

} // namespace Game
