// What every part of the renderer may use: the engine's services and the OpenGL configuration.
#pragma once

#include "renderer/public/gl_config.h"
#include "renderer/public/refimport.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <type_traits>

inline refimport_t ri;
inline glconfig_t glConfig;
inline glconfig2_t glConfig2;

// Zero-filled hunk memory that lasts until the renderer shuts down. Drops when the hunk is too small. Main thread only.
void* R_HunkAllocBytes(size_t count, size_t elementSize);

template <typename T>
std::span<T> R_HunkArray(size_t count)
{
    static_assert(std::is_trivially_destructible_v<T>, "nothing on the hunk is ever destroyed");
    return {static_cast<T*>(R_HunkAllocBytes(count, sizeof(T))), count};
}

template <typename T>
T* R_HunkRecord()
{
    return R_HunkArray<T>(1).data();
}

// A copy of the range's elements on the hunk.
template <typename Range>
auto R_HunkCopy(const Range& source)
{
    const auto copy = R_HunkArray<typename Range::value_type>(source.size());
    std::ranges::copy(source, copy.begin());
    return copy;
}
