// Collects what the engine logs and what commands print, with suppression off, for as long as it lives.
#pragma once

#include "core/log/target.h"

#include <mutex>
#include <string>
#include <string_view>

namespace Support {

// It stands in for the terminal. With HALVANE_TEST_LOG set, lines are also written to standard error.
class LogCapture : private Log::Target {
public:
    LogCapture();
    ~LogCapture() override;

    // Every line so far, each with a line feed added.
    std::string Text() const;

    // The same, and starts afresh.
    std::string Take();

    bool Contains(std::string_view fragment) const { return Text().find(fragment) != std::string::npos; }

private:
    bool Process(const std::vector<Log::Event>& events) override;

    mutable std::mutex mutex;
    std::string text;
    Log::Target* previousTarget;
    std::string previousSuppression;
};

// How many times `fragment` stands in `text` (a capture's text, as a rule), overlapping ones each counted.
inline int Occurrences(const std::string& text, std::string_view fragment)
{
    int count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) {
        ++count;
    }
    return count;
}

} // namespace Support
