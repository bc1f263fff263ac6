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

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Sys {
namespace {

std::thread::id mainThread;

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

void ReportAndShutDown(std::string_view message)
{
    Log::defaultLogger.WithoutSuppression().Warn(message);
    if (HasCrashed() || std::this_thread::get_id() != mainThread) {
        AbandonEngine(message);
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

void Quit(std::string_view reason)
{
    Shutdown(false, reason);
    OSExit(EXIT_SUCCESS);
}

} // namespace Sys
