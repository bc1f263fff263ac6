// Steady and calendar time.
#pragma once

#include <cstdint>

namespace Sys {

// Steady time since the first call; wraps after 2^32 ms.
int Milliseconds();

void SleepFor(int milliseconds);

} // namespace Sys

// Local calendar time, with the meanings of the system's `tm`. Game modules get it byte for byte.
struct mvtime_t {
    int32_t tm_sec;
    int32_t tm_min;
    int32_t tm_hour;
    int32_t tm_mday;
    int32_t tm_mon;
    int32_t tm_year;
    int32_t tm_wday;
    int32_t tm_yday;
    int32_t tm_isdst;
};
static_assert(sizeof(mvtime_t) == 36);

// Seconds since the epoch; also fills `time` unless it is null.
int64_t Com_RealTime(mvtime_t* time);
