// Replaces operator new by one that counts.
#include "allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Each allocation through the replaced operator new adds one to this shared counter before malloc
// is tried, so AllocationCount also includes requests that end in bad_alloc.
std::atomic<uint64_t> count;

} // namespace

uint64_t AllocationCount()
{
    return count;
}

void* operator new(std::size_t size)
{
    count.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size)) {
        return block;
    }
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
