// The crash handler and the signal thread.
#include "sys/signals.h"

#include "core/clock.h"
#include "core/command/command.h"
#include "core/error.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

namespace Sys {
namespace {

constexpr int QUIT_GRACE_MSEC = 2000;
constexpr int FORCED_SHUTDOWN_GRACE_MSEC = 1000;

std::atomic<bool> crashed = false;

[[maybe_unused]] void CrashHandler(int signal)
{
    StopCarryingFatalErrors();
    crashed = true;
    Error("Crashed with signal %d: %s", signal, strsignal(signal));
}

sigset_t TerminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM}) {
        sigaddset(&set, signal);
    }
    return set;
}

int WaitForTerminationSignal()
{
    const sigset_t set = TerminationSet();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    return signal;
}

// Each further signal is less polite, so that even a hung engine can be ended.
[[noreturn]] void SignalThread()
{
    WaitForTerminationSignal();
    Cmd::BufferPlayerCommands("quit", false, Cmd::PlayerOrigin::SIGNAL); // unlike text of no one's, the player's
    SleepFor(QUIT_GRACE_MSEC);

    const int signal = WaitForTerminationSignal();
    const int abort_time = Milliseconds() + FORCED_SHUTDOWN_GRACE_MSEC;
    std::thread([signal] { Error("Forcing shutdown from signal: %s", strsignal(signal)); }).detach();

    do {
        WaitForTerminationSignal();
    } while (Milliseconds() < abort_time);
    std::_Exit(EXIT_FORCED);
}

} // namespace

void InstallCrashHandler()
{
#ifndef HALVANE_SANITIZED // the sanitizers' own handler says more
    // A second crash, during the fatal error, takes the system's default action.
    struct sigaction action = {};
    action.sa_handler = CrashHandler;
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGILL, SIGFPE, SIGSEGV, SIGABRT, SIGBUS, SIGTRAP}) {
        sigaction(signal, &action, nullptr);
    }
#endif
}

bool HasCrashed()
{
    return crashed;
}

void StartSignalThread()
{
    const sigset_t set = TerminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    try {
        std::thread(SignalThread).detach();
    } catch (const std::system_error& error) {
        Error("Could not create signal handling thread: %s", error.what());
    }
}

} // namespace Sys
