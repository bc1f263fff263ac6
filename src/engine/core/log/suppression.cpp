// The table of repeated messages and its settings.
#include "core/log/suppression.h"

#include "core/clock.h"
#include "core/cvar/cvar.h"
#include "core/immortal.h"

#include <atomic>
#include <mutex>

namespace Log {
namespace {

constexpr int MAX_SETTING = 1'000'000;

// Messages are logged on any thread, before the cvars exist and after they are gone; so the cvars feed atomics.
constinit std::atomic<bool> enabled = true;
constinit std::atomic<int> interval = 2000;
constinit std::atomic<int> count = 10;
constinit std::atomic<int> bufferSize = 50;

// Unlike settings that anyone's text may change, these are the player's: a package that turned suppression off or made
// it lax would let its floods through.
class NumberSetting : public Cvar::Callback<Cvar::Range<Cvar::Cvar<int>>> {
public:
    NumberSetting(std::string name, std::string description, std::atomic<int>& setting)
        : Callback(
              std::move(name), std::move(description), ::Cvar::PLAYER_ONLY, setting,
              [&setting](int value) { setting = value; }, 1, MAX_SETTING)
    {
    }
};

Cvar::Callback<Cvar::Cvar<bool>> suppressionEnabled("logs.suppression.enabled",
                                                    "Whether to suppress log messages that are printed too many times",
                                                    Cvar::PLAYER_ONLY, enabled, [](bool value) { enabled = value; });
NumberSetting suppressionInterval("logs.suppression.interval", "Interval in milliseconds for detecting log spam",
                                  interval);
NumberSetting suppressionCount("logs.suppression.count",
                               "Number of occurrences for a message to be considered log spam", count);
NumberSetting suppressionBufSize("logs.suppression.bufferSize",
                                 "How many distinct messages to track for log suppression", bufferSize);

struct SharedTable {
    std::mutex mutex;
    LogSpamSuppressor suppressor;
};

} // namespace

Verdict LogSpamSuppressor::Count(std::string_view format, int now, const Settings& settings)
{
    entries.resize(settings.bufferSize);
    const int64_t threshold = int64_t{now} - settings.interval;

    Entry* oldest = &entries.front();
    for (Entry& entry : entries) {
        if ((entry.count >= settings.count || entry.lastTime > threshold) && entry.text == format) {
            entry.count += entry.count <= MAX_SETTING;
            if (entry.count < settings.count) {
                return Verdict::Show;
            }
            entry.lastTime = now;
            return entry.count == settings.count ? Verdict::ShowLast : Verdict::Suppress;
        }
        if (entry.lastTime < oldest->lastTime) {
            oldest = &entry;
        }
    }
    *oldest = {std::string(format), 1, now};
    return Verdict::Show;
}

Verdict CountOccurrence(std::string_view format)
{
    if (!enabled) {
        return Verdict::Show;
    }
    SharedTable& table = Util::Immortal<SharedTable>();
    const std::lock_guard lock(table.mutex);
    return table.suppressor.Count(format, Sys::Milliseconds(), {interval, count, bufferSize});
}

} // namespace Log
