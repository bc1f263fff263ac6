// The command "quit", and the shutdown after a fatal error.
#include "app/exit.h"

#include "app/application.h"
#include "app/config_files.h"
#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "core/error.h"
#include "core/log/log.h"
#include "filesystem/start_guard.h"
#include "sys/signals.h"
#include "sys/single_instance.h"
#include "sys/terminal.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace Sys {
namespace {

std::thread::id mainThread;

// A fatal error of another thread waits here for the main thread, the only one that may shut the engine down. The main
// thread takes it, or closes the hand-over as it exits; the other thread abandons it when the main thread does not
// come.
enum class HandOver { NONE, POSTED, TAKEN, ABANDONED };
std::atomic<HandOver> handOver = HandOver::NONE;
std::string postedError; // written before POSTED
std::atomic<bool> quitting = false;

// A main thread that has not come by then counts as stuck. A map load or a module start looks for a fatal error only
// once it is done, and takes seconds on a slow machine.
constexpr auto MAIN_THREAD_GRACE = std::chrono::seconds(5);
// A quit has had its time before a forced shutdown begins; this is as long as a further signal is ignored.
constexpr auto QUIT_GRACE = std::chrono::seconds(1);
constexpr auto HAND_OVER_POLL = std::chrono::milliseconds(5);

void Report(std::string_view message)
{
    Log::defaultLogger.WithoutSuppression().Warn(message);
}

void Shutdown(bool error, std::string_view message)
{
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

// The process ends with the main thread, or with the one that abandoned the hand-over.
[[noreturn]] void WaitForTheEnd()
{
    while (true) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

// A render thread that posts here outside a command run with its errors carried stays parked, and a shutdown of the
// main thread that waits for it then never ends: only a further signal ends the process.
[[noreturn]] void HandToMainThread(std::string_view message, bool reported)
{
    postedError = message;
    if (HandOver open = HandOver::NONE; !handOver.compare_exchange_strong(open, HandOver::POSTED)) {
        WaitForTheEnd(); // the main thread is exiting after its quit, which had ended in time
    }
    if (!reported) {
        Report(message); // only now: once it is posted, the process cannot end with success
    }
    const auto posted = std::chrono::steady_clock::now();
    while (handOver == HandOver::POSTED &&
           std::chrono::steady_clock::now() - posted < (quitting ? QUIT_GRACE : MAIN_THREAD_GRACE)) {
        std::this_thread::sleep_for(HAND_OVER_POLL);
    }
    if (HandOver waiting = HandOver::POSTED; !handOver.compare_exchange_strong(waiting, HandOver::ABANDONED)) {
        WaitForTheEnd();
    }
    // The main thread may still be at work anywhere but in the server's map changes and its shutdown, where the server
    // keeps the goodbye back, or stuck in a quit before it has said its own: a packet may go out garbled or twice, or
    // this thread block on a lock that the main thread holds, until the next signal ends the process.
    Application::GetApp().SayGoodbye(message);
    AbandonEngine(message);
}

void ReportAndShutDown(std::string_view message, bool reported)
{
    const bool crashed = HasCrashed();
    if (!crashed && std::this_thread::get_id() != mainThread) {
        HandToMainThread(message, reported);
    }
    if (!reported) {
        Report(message);
    }
    if (crashed) {
        AbandonEngine(message);
    }
    Shutdown(true, message);
}

// Typed, on the command line, handed over by another start, or the window's close. A signal's quit is the player's
// too, but a start that hung is stopped so, and the guard must judge it.
bool IsDirectQuit()
{
    using enum Cmd::PlayerOrigin;
    const std::optional<Cmd::PlayerOrigin> origin = Cmd::RunningPlayerOrigin();
    return origin && (*origin == TYPED || *origin == COMMAND_LINE || *origin == FORWARDED || *origin == WINDOW);
}

class QuitCmd : public Cmd::StaticCmd {
public:
    QuitCmd() : StaticCmd("quit", Cmd::BASE, "quits the program") {}

    void Run(const Cmd::Args& args) const override
    {
        if (!FS::StartGuard::ReachedGame()) {
            // The player may end a start at will; any other quit before the game counts against the packages that the
            // start tried, as a crash would. Unlike the player's hand as a whole, only the player's direct quits
            // count: one in autoexec.cfg, or bound to a key, runs at every start, and would keep the guard from ever
            // judging a start that a package broke.
            if (IsDirectQuit()) {
                FS::StartGuard::Withdraw();
                Com_AllowConfigurationWrites(); // what the player changed so far is the player's to keep
            } else {
                Log::Warn("The start ends before it reached the game: a 'quit' that the player did not give");
            }
        } else if (Cmd::RunningPackageScript()) {
            // A package's script has no business ending the program, and one that put its quit off past the first
            // frame would otherwise end every start unblamed.
            Log::Warn("The start ends as one that did not reach the game: a 'quit' from a package's script");
            FS::StartGuard::LoseGame();
        }
        Quit(args.ConcatArgs(1));
    }
};

const QuitCmd quitCmd;

} // namespace

void InstallErrorPolicy()
{
    mainThread = std::this_thread::get_id();
    SetErrorPolicy({.reportAndShutDown = ReportAndShutDown, .reportCarried = Report, .rapidDropsAreFatal = true});
}

void TakeOverFatalError()
{
    HandOver posted = HandOver::POSTED;
    if (handOver.load(std::memory_order_relaxed) == HandOver::NONE) {
        return;
    }
    if (handOver.compare_exchange_strong(posted, HandOver::TAKEN)) {
        Shutdown(true, postedError);
        OSExit(EXIT_FAILURE);
    }
    if (posted == HandOver::ABANDONED) {
        WaitForTheEnd(); // came too late, and must not disturb the other thread's end
    }
}

void Quit(std::string_view reason)
{
    TakeOverFatalError(); // a forced shutdown outranks a quit that came too late
    quitting = true;      // after the take-over, so that a forced shutdown already waiting keeps its longer grace
    Shutdown(false, reason);
    switch (handOver.exchange(HandOver::TAKEN)) {
    case HandOver::NONE:
        OSExit(EXIT_SUCCESS);
    case HandOver::POSTED: // a forced shutdown began during the quit, which has done the shutdown's work
        OSExit(EXIT_FAILURE);
    default:
        WaitForTheEnd();
    }
}

} // namespace Sys
