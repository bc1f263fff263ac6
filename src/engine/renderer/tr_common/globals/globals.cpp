// The renderer's global state, and its use of the hunk.
#include "renderer/tr_common/globals/globals.h"

#include "core/error.h"
#include "renderer/tr_common/gl/window_system.h"
#include "renderer/tr_common/globals/hunk_usage.h"
#include "renderer/tr_common/globals/tr.h"

#include <limits>

namespace {

int64_t hunkBytesAllocated = 0;

} // namespace

trGlobals_t tr;

const Log::Logger glConfigLog("glconfig", "", Log::Level::Notice);

void* R_HunkAllocBytes(size_t count, size_t elementSize)
{
    // Dividing the limit avoids the overflow that multiplying first could cause; elementSize must
    // not be zero. Past this test the product fits int64_t, so the cast below cannot turn it
    // negative.
    if (count > std::numeric_limits<int64_t>::max() / elementSize) {
        Sys::Drop("Hunk_Alloc failed on %i records of %i bytes", count, elementSize);
    }
    const auto size = static_cast<int64_t>(count * elementSize);
    void* block = ri.Hunk_Alloc(size, ha_pref::h_low);
    // Counted only once Hunk_Alloc has returned, so a request that drops adds nothing.
    hunkBytesAllocated += size;
    return block;
}

int64_t R_HunkBytesAllocated()
{
    return hunkBytesAllocated;
}
