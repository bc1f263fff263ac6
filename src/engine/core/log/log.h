// Loggers: every message of the engine goes through one. Any thread may log.
#pragma once

#include "core/text/format.h"

#include <atomic>
#include <string>
#include <string_view>

namespace Log {

enum class Level { Debug, Verbose, Notice, Warning };

// One finished message, colour codes included; targets add the line end.
struct Event {
    std::string text;
};

// Where events go, as bits of a mask.
enum TargetMask : int {
    TO_GRAPHICAL_CONSOLE = 1,
    TO_TERMINAL = 2,
    TO_LOG_FILE = 4,
    TO_ALL = TO_GRAPHICAL_CONSOLE | TO_TERMINAL | TO_LOG_FILE,
};

// Sends a line as it is: no level test, prefix, decoration or suppression.
void Dispatch(Event event, int targetMask = TO_ALL);

// A named source of messages, filtered by the cvar "logs.logLevel.<name>". Copies, and loggers of the same name,
// share that cvar. Construct on the main thread, usually as a static.
class Logger {
public:
    explicit Logger(std::string_view name, std::string prefix = "", Level defaultLevel = Level::Warning);

    template <typename... Args>
    void Warn(std::string_view format, const Args&... args) const
    {
        Write(Level::Warning, format, args...);
    }

    template <typename... Args>
    void Notice(std::string_view format, const Args&... args) const
    {
        Write(Level::Notice, format, args...);
    }

    template <typename... Args>
    void Verbose(std::string_view format, const Args&... args) const
    {
        Write(Level::Verbose, format, args...);
    }

    template <typename... Args>
    void Debug(std::string_view format, const Args&... args) const
    {
        Write(Level::Debug, format, args...);
    }

    bool Shows(Level level) const { return threshold->load(std::memory_order_relaxed) <= level; }

    // A copy whose messages are never suppressed as repeats: for listings, which use one format many times.
    Logger WithoutSuppression() const;

    // For the default logger, which has to work before any constructor has run.
    constexpr explicit Logger(const std::atomic<Level>* threshold) : threshold(threshold) {}

private:
    template <typename... Args>
    void Write(Level level, std::string_view format, const Args&... args) const
    {
        if (Shows(level)) {
            Dispatch(Str::Format(format, args...), level, format);
        }
    }

    std::string Prefix(std::string message) const;
    void Dispatch(std::string message, Level level, std::string_view format) const;

    const std::atomic<Level>* threshold;
    std::string_view prefix;
    bool suppressRepeats = true;
};

extern const Logger defaultLogger;

template <typename... Args>
void Warn(std::string_view format, const Args&... args)
{
    defaultLogger.Warn(format, args...);
}

template <typename... Args>
void Notice(std::string_view format, const Args&... args)
{
    defaultLogger.Notice(format, args...);
}

template <typename... Args>
void Verbose(std::string_view format, const Args&... args)
{
    defaultLogger.Verbose(format, args...);
}

template <typename... Args>
void Debug(std::string_view format, const Args&... args)
{
    defaultLogger.Debug(format, args...);
}

} // namespace Log
