// Writes frame-animated models.
#pragma once

#include "content/model/mesh.h"

namespace Content {

// All frames have the same meshes and tags, but for where they are.
struct AnimationFrame {
    std::vector<Mesh> meshes;
    std::vector<std::pair<std::string, Placement>> tags = {};
};

std::string Md3Bytes(const std::vector<AnimationFrame>& frames);

} // namespace Content
