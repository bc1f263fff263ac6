// Steady and calendar time.
#include "core/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

int Sys::Milliseconds()
{
    using Clock = std::chrono::steady_clock;
    // Set by whichever call comes first, even when threads race for it, so the count starts near
    // 0.
    static const Clock::time_point base = Clock::now();
    // The result turns negative once 2^31 ms, about 25 days, have passed.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - base).count());
}

void Sys::SleepFor(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int64_t Com_RealTime(mvtime_t* time)
{
    const std::time_t now = std::time(nullptr);
    // When the conversion fails, `*time` keeps its old contents, though the seconds are still
    // returned.
    if (std::tm local; time && localtime_r(&now, &local)) {
        *time = {local.tm_sec,  local.tm_min,  local.tm_hour, local.tm_mday, local.tm_mon,
                 local.tm_year, local.tm_wday, local.tm_yday, local.tm_isdst};
    }
    return now;
}
