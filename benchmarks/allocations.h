// Counts the program's heap allocations.
#pragma once

#include <cstdint>

// The calls of operator new so far, on all threads.
uint64_t AllocationCount();
