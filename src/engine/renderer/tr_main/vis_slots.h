// The renderer remembers what is visible from the last few clusters, so that a mirror does not undo its parent's work.
#pragma once

constexpr int MAX_VISCOUNTS = 5;
