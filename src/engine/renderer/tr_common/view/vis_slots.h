// The renderer remembers what is visible from the last few clusters, so that a mirror does not undo its parent's work.
#pragma once

constexpr int MAX_VISCOUNTS = 5;

// The cluster of a point outside the map, from which everything is visible.
constexpr int NO_CLUSTER = -1;
