// The stand-in game's models. Their materials are in game/data/scripts/models.shader.
#pragma once

#include "content/files.h"
#include "content/model/md3_writer.h"
#include "content/model/skeletal_model.h"

namespace Content {

// A hovering drone: a hull and a spinning rotor, with the swinging tag "tag_hook" below. The last frame leads to the
// first.
std::vector<AnimationFrame> Drone(int segments);

// A robot arm on the floor, with the joints "base", "upper", "lower" and "hand" and the animations "work" and "rest".
SkeletalModel Arm();

// Without joints; it hangs below its origin.
SkeletalModel Lantern();

// A player, with the origin 24 above the feet, looking along x. Its animations are "stand" and "walk".
SkeletalModel Figure();

// All of them, with their skins and images.
Files GameModelFiles();

} // namespace Content
