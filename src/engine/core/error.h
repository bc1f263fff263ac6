// The two ways to fail: a drop ends the current game or connection, a fatal error ends the process.
#pragma once

#include "core/text/format.h"

#include <atomic>
#include <string>
#include <string_view>

namespace Sys {

// Thrown to the frame loop. Not a std::exception, so that handlers of library errors let it pass.
struct DropErr {
    bool error; // false for the ordinary end of a game, such as "disconnect"
    std::string message;
};

[[noreturn]] void Drop(std::string_view message);

// May be entered from any thread; a second entry ends the process at once.
[[noreturn]] void Error(std::string_view message);

// Thrown by Error in place of the fatal shutdown on a thread that carries its fatal errors to the main thread.
struct FatalErr {
    std::string message;
};

// While one lives, a fatal error on this thread is reported and throws FatalErr, for the main thread to raise again:
// the shutdown must not run beside a main thread that is still at work. For a worker whose owner on the main thread
// waits for it.
class [[nodiscard]] CarryFatalErrors {
public:
    CarryFatalErrors();
    CarryFatalErrors(const CarryFatalErrors&) = delete;
    CarryFatalErrors& operator=(const CarryFatalErrors&) = delete;
    ~CarryFatalErrors();

private:
    bool carriedBefore;
};

// For the crash handler, which nothing may be thrown out of: later fatal errors of this thread end the process.
void StopCarryingFatalErrors();

// On the owner's thread: the fatal shutdown for an error that was reported when it was carried.
[[noreturn]] void RaiseCarriedError(const FatalErr& carried);

template <typename First, typename... Rest>
[[noreturn]] void Drop(std::string_view format, const First& first, const Rest&... rest)
{
    Drop(Str::Format(format, first, rest...));
}

template <typename First, typename... Rest>
[[noreturn]] void Error(std::string_view format, const First& first, const Rest&... rest)
{
    Error(Str::Format(format, first, rest...));
}

// What the program does about errors. By default (game modules, tools, tests) a fatal error is written to standard
// error, and drops may come at any rate.
struct ErrorPolicy {
    // Not `reported` again when it was reported as it was carried.
    void (*reportAndShutDown)(std::string_view message, bool reported) = nullptr;
    // At once, on the thread that carries the error.
    void (*reportCarried)(std::string_view message) = nullptr;
    bool rapidDropsAreFatal = false; // five in a row, each within 100 ms of the one before
};
void SetErrorPolicy(const ErrorPolicy& policy);

// True once exit has begun. Nothing is logged or freed from then on, as other threads may still be running.
extern std::atomic<bool> processTerminating;

[[noreturn]] void OSExit(int status);

inline constexpr int EXIT_FORCED = 255;

} // namespace Sys
