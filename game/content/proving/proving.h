// The map "proving": three rooms in a row along x, which show what the engine can draw.
//
//     cluster 0, area 0         cluster 1, area 0       cluster 2, area 1
//     +---------------+      +------------------+     +---------------+
//     |               +------+      mirror      |     |     pool      |
//     |   courtyard   +------+     [pillar]     |     |     vault     |
//     |               |      |       hall       +--|--+               |
//     |               |      |                  +door-+    fog pit    |
//     +---------------+      +------------------+     +---------------+
//
// The pillar stands between the two passages, so the courtyard cannot see the vault.
#pragma once

#include "content/files.h"
#include "content/world/world.h"

namespace Content {

World ProvingWorld();

// Its images. The material script that uses them is game/maps/proving/scripts/proving.shader.
Files ProvingTextures();
Files ProvingSky();

// Shared by the sky's picture and the baked light.
inline constexpr glm::vec3 PROVING_SUN(-0.45f, -0.42f, 0.79f);

} // namespace Content
