// Drops, fatal errors and the process's exit.
#include "core/error.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace Sys {
namespace {

ErrorPolicy errorPolicy;

thread_local bool carryFatalErrors = false;

// Recovery from a drop can itself lead to the same drop, for ever; such a run has to end the process.
bool IsLastOfRapidDrops()
{
    using Clock = std::chrono::steady_clock;
    constexpr auto RAPID_INTERVAL = std::chrono::milliseconds(100);
    constexpr int FATAL_REPEATS = 4;

    static std::mutex mutex; // the render thread drops too
    static Clock::time_point lastError;
    static int errorCount = 0;

    const std::lock_guard lock(mutex);
    const Clock::time_point now = Clock::now();
    errorCount = now - lastError < RAPID_INTERVAL ? errorCount + 1 : 0;
    lastError = now;
    return errorCount >= FATAL_REPEATS;
}

void WriteToStandardError(std::string_view message)
{
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

[[noreturn]] void ShutDownInError(std::string_view message, bool reported)
{
    static std::atomic<bool> errorEntered = false;
    if (errorEntered.exchange(true)) {
        std::_Exit(EXIT_FORCED);
    }

    if (errorPolicy.reportAndShutDown) {
        errorPolicy.reportAndShutDown(message, reported);
    } else if (!reported) {
        WriteToStandardError(message);
    }
    OSExit(EXIT_FAILURE);
}

} // namespace

std::atomic<bool> processTerminating = false;

void SetErrorPolicy(const ErrorPolicy& policy)
{
    errorPolicy = policy;
}

void Drop(std::string_view message)
{
    if (errorPolicy.rapidDropsAreFatal && IsLastOfRapidDrops()) {
        Error(message);
    }
    throw DropErr{true, std::string(message)};
}

CarryFatalErrors::CarryFatalErrors() : carriedBefore(std::exchange(carryFatalErrors, true)) {}

CarryFatalErrors::~CarryFatalErrors()
{
    carryFatalErrors = carriedBefore;
}

void StopCarryingFatalErrors()
{
    carryFatalErrors = false;
}

// Reported here, as the owner may never come to raise it.
void Error(std::string_view message)
{
    if (carryFatalErrors) {
        (errorPolicy.reportCarried ? errorPolicy.reportCarried : WriteToStandardError)(message);
        throw FatalErr{std::string(message)};
    }
    ShutDownInError(message, false);
}

void RaiseCarriedError(const FatalErr& carried)
{
    ShutDownInError(carried.message, true);
}

void OSExit(int status)
{
    processTerminating = true;
    std::exit(status);
}

} // namespace Sys
