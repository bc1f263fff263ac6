// The global allocator: running out of memory is a fatal error, and nothing is freed once exit has begun, because
// detached threads may still use what static destructors release. Sanitizers bring their own.
#ifndef HALVANE_SANITIZED

#include "core/error.h"

#include <cstdlib>
#include <new>

void* operator new(size_t size)
{
    void* const block = std::malloc(size ? size : 1);
    if (!block) {
        Sys::Error("Out of memory");
    }
    return block;
}

// The library's form would call the one above.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return std::malloc(size ? size : 1);
}

void operator delete(void* block) noexcept
{
    if (!Sys::processTerminating.load(std::memory_order_relaxed)) {
        std::free(block);
    }
}

void operator delete(void* block, size_t) noexcept
{
    operator delete(block);
}

#endif
