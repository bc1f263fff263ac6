// Keeps a message that repeats itself from flooding the log. Messages count as alike when their format is the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Log {

enum class Verdict { Show, ShowLast, Suppress };

class LogSpamSuppressor {
public:
    struct Settings {
        int interval; // milliseconds, counted from the first occurrence
        int count;
        int bufferSize;
    };

    // A format that has been suppressed stays so until another one takes its place in the table.
    Verdict Count(std::string_view format, int now, const Settings& settings);

private:
    struct Entry {
        std::string text;
        int count = 0;
        int lastTime = -2'000'000; // older than any interval
    };
    std::vector<Entry> entries;
};

// Counts in the engine's own table, under the "logs.suppression" settings. Any thread.
Verdict CountOccurrence(std::string_view format);

} // namespace Log
