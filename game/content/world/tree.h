// The tree that sorts a world's space into leaves.
#pragma once

#include "content/world/compile.h"

namespace Content {

// Cuts space along the sides of the cells, and lists in each leaf the main model's surfaces and brushes.
void WriteTree(const World& world, WorldLumps& lumps);

// The surface's bounds, given some thickness. That of a face lies on the side from which it is seen.
Box SpaceInFront(const Surface& surface);

} // namespace Content
