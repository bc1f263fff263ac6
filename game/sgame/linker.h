// Tells the engine where in the map an entity is, from which it decides who sees it.
#pragma once

#include "core/geometry/bounds.h"
#include "vm/messages/sgame_data.h"
#include "world_file/world_file.h"

namespace Game {

class Linker {
public:
    explicit Linker(const WorldFile::Reader& file);

    // Gives the entity the clusters and areas that the bounds touch.
    void Link(gameEntity_t& entity, const Bounds& bounds);

private:
    void FindLeaves(const Bounds& bounds);

    std::vector<WorldFile::Plane> planes;
    std::vector<WorldFile::Node> nodes;
    std::vector<WorldFile::Leaf> leaves;

    // Working space, kept between calls.
    std::vector<int32_t> pending;
    std::vector<int32_t> clusters;
    std::vector<int32_t> areas;
};

} // namespace Game
