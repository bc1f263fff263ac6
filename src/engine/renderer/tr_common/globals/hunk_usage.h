// How much of the hunk the renderer takes.
#pragma once

#include <cstdint>

// All that R_HunkAllocBytes has ever handed out; only differences mean anything.
int64_t R_HunkBytesAllocated();
