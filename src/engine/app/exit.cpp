// The command "quit", and the shutdown after a fatal error.
#include "app/exit.h"

#include "app/application.h"
#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "core/error.h"
#include "core/log/log.h"
#include "sys/signals.h"
#include "sys/single_instance.h"
#include "sys/terminal.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace Sys {
namespace {

std::thread::id mainThread;

// A fatal error of another thread waits here for the main thread, the only one that may shut the engine down.
enum class HandOver { NONE, POSTED, TAKEN, ABANDONED };
std::atomic<HandOver> handOver = HandOver::NONE;
std::string postedError; // written before POSTED
std::atomic<bool> mainThreadEnding = false;

// Longer than a frame takes; a main thread that has not come by then counts as stuck, though it may only be slow.
constexpr auto MAIN_THREAD_GRACE = std::chrono::seconds(1);
constexpr auto HAND_OVER_POLL = std::chrono::milliseconds(5);

void Shutdown(bool error, std::string_view message)
{
    mainThreadEnding = true;
    ReleaseRunningInstance();
    Application::GetApp().Shutdown(error, message);
    if (!error) {
        Cvar::Shutdown();
    }
    CON_Shutdown_TTY();
}

// After a crash, or beside a main thread that is still at work, the engine's state must not be touched. The system
// frees what the process holds, and the game modules end when their sockets close.
[[noreturn]] void AbandonEngine(std::string_view message)
{
    ReleaseRunningInstance();
    CON_Shutdown_TTY();
    std::fflush(nullptr);
    Application::ShowErrorBox(message);
    std::_Exit(EXIT_FAILURE);
}

// The process ends with the main thread.
[[noreturn]] void WaitForTheEnd()
{
    while (true) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

[[noreturn]] void HandToMainThread(std::string_view message)
{
    postedError = message;
    handOver = HandOver::POSTED;
    const auto deadline = std::chrono::steady_clock::now() + MAIN_THREAD_GRACE;
    while (std::chrono::steady_clock::now() < deadline && !mainThreadEnding) {
        std::this_thread::sleep_for(HAND_OVER_POLL);
    }
    HandOver posted = HandOver::POSTED;
    if (mainThreadEnding || !handOver.compare_exchange_strong(posted, HandOver::ABANDONED)) {
        WaitForTheEnd();
    }
    // The stuck main thread may be half way through a change to what this reads. The peers' goodbye is worth that
    // risk: a crash here ends the process as surely as the exit below.
    Application::GetApp().SayGoodbye(message);
    AbandonEngine(message);
}

void ReportAndShutDown(std::string_view message)
{
    Log::defaultLogger.WithoutSuppression().Warn(message);
    if (HasCrashed()) {
        AbandonEngine(message);
    }
    if (std::this_thread::get_id() != mainThread) {
        HandToMainThread(message);
    }
    Shutdown(true, message);
}

class QuitCmd : public Cmd::StaticCmd {
public:
    QuitCmd() : StaticCmd("quit", Cmd::BASE, "quits the program") {}

    void Run(const Cmd::Args& args) const override { Quit(args.ConcatArgs(1)); }
};

const QuitCmd quitCmd;

} // namespace

void InstallErrorPolicy()
{
    mainThread = std::this_thread::get_id();
    SetErrorPolicy({.reportAndShutDown = ReportAndShutDown, .rapidDropsAreFatal = true});
}

void TakeOverFatalError()
{
    HandOver posted = HandOver::POSTED;
    if (handOver.load(std::memory_order_relaxed) == posted &&
        handOver.compare_exchange_strong(posted, HandOver::TAKEN)) {
        Shutdown(true, postedError);
        OSExit(EXIT_FAILURE);
    }
}

void Quit(std::string_view reason)
{
    TakeOverFatalError(); // a forced shutdown outranks a quit that came too late
    Shutdown(false, reason);
    OSExit(EXIT_SUCCESS);
}

} // namespace Sys
