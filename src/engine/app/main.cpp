// The process entry: start-up in order, then the frame loop.
#include "app/application.h"
#include "app/exit.h"
#include "app/package_changes_keeper.h"
#include "core/command/command.h"
#include "core/console/history.h"
#include "core/cvar/registry.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/version.h"
#include "filesystem/path.h"
#include "filesystem/raw_path.h"
#include "filesystem/roots.h"
#include "filesystem/unfinished_downloads.h"
#include "sys/command_line.h"
#include "sys/locale.h"
#include "sys/log_file.h"
#include "sys/signals.h"
#include "sys/single_instance.h"
#include "sys/terminal.h"

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace {

using Application::GetApp;
using Sys::cmdlineArgs_t;

const Log::Logger crashDumpLogs("common.breakpad", "", Log::Level::Notice);

// Returns only for an ordinary run. A request for help or the version is answered on standard
// output and ends the process with success, before the signal thread, the terminal or the file
// system have been started.
void ExitIfOnlyAsked(const cmdlineArgs_t& args, std::string_view programName)
{
    if (args.request == cmdlineArgs_t::Request::Run) {
        return;
    }
    const std::string answer = args.request == cmdlineArgs_t::Request::ShowHelp
                                   ? Sys::UsageText(programName)
                                   : Str::Format("%s %s\n", Version::PRODUCT_NAME, Version::Release());
    std::fputs(answer.c_str(), stdout);
    Sys::OSExit(EXIT_SUCCESS);
}

// For the "-set" values that are needed before the configuration is read.
void ApplyEarlySetting(const cmdlineArgs_t& args, const std::string& name)
{
    // A name that was not given on the command line leaves the cvar as it is. Setting it here does
    // not use the value up: LoadConfiguration sets it again with the rest.
    if (const auto found = args.cvars.find(name); found != args.cvars.end()) {
        const Cmd::PlayerScope player(Cmd::PlayerOrigin::COMMAND_LINE);
        Cvar::SetValue(name, found->second);
    }
}

void ExitOrBecomeInstance(const cmdlineArgs_t& args)
{
    // A status means that the commands went to an instance already running, and this process ends
    // with that status. The terminal was set up earlier in StartUp, so it has to be shut down
    // first. Without a status, this process becomes the running instance.
    if (const std::optional<int> status = Sys::ForwardToRunningInstance(args.commands)) {
        CON_Shutdown_TTY();
        Sys::OSExit(*status);
    }
    Sys::BecomeRunningInstance();
}

void CreateCrashDumpPath(const cmdlineArgs_t& args)
{
    // Needs the home path, so it must come after FS::Initialize. A failure costs only a warning
    // and the early setting; the start goes on.
    const std::string path = FS::Path::Build(FS::homePath, "crashdump/");
    crashDumpLogs.Debug("Creating crash dump path: %s", path);
    std::error_code err;
    FS::RawPath::CreatePathTo(path, err);
    if (err) {
        crashDumpLogs.Warn("Failed to create crash dump directory: %s", err.message());
    } else {
        // Only scripts read it: no crash reporter is built in.
        ApplyEarlySetting(args, "common.breakpad.enabled");
    }
}

void LoadConfiguration(const cmdlineArgs_t& args)
{
    ApplyEarlySetting(args, "fs_basepak");
    ApplyEarlySetting(args, "fs_extrapaks");
    GetApp().LoadInitialConfig(args.resetConfig);
    // LoadInitialConfig only queues the configuration. It has to run here, or its lines would come
    // after the "-set" values below and override them: with 125 in the file and 60 from "-set",
    // the cvar must end at 60.
    Cmd::ExecuteCommandBuffer();
    // Unlike a start that takes the settings as its files left them, this one makes a downloaded package's saved lines
    // its own, and puts back what those of a package that is gone replaced. The "-set" values after them are the
    // player's, unlike values set from nowhere.
    PackageChanges::AfterPlayersFile(PackageChanges::PlayersFile::SETTINGS);
    const Cmd::PlayerScope player(Cmd::PlayerOrigin::COMMAND_LINE);
    for (const auto& [name, value] : args.cvars) {
        Cvar::SetValue(name, value);
    }
}

void StartUp(std::string_view programName, Sys::ArgumentList arguments)
{
    Cmd::SetUnhandledCommandHandler([&app = GetApp()](const Cmd::Args& args) { app.OnUnhandledCommand(args); });
    Log::Notice(Version::Banner());
    Log::Notice("cmdline:%s", Sys::CommandLineForLog(arguments));
    Sys::InstallCrashHandler();

    const cmdlineArgs_t args = Sys::ParseCommandLine(arguments);
    ExitIfOnlyAsked(args, programName);

    Sys::StartSignalThread();
    Sys::SetUtf8Locale();
    setenv("force_s3tc_enable", "true", 1); // older Mesa drivers hide compressed textures without it
    CON_Init_TTY();

    ApplyEarlySetting(args, "fs_legacypaks");
    FS::Initialize(args.homePath, args.libPath, args.pakPaths);
    // Comes before the log file is opened and unfinished downloads are removed, so a start that
    // only forwards its commands does neither.
    ExitOrBecomeInstance(args);
    Log::OpenLogFile();
    FS::RemoveUnfinishedDownloads();
    CreateCrashDumpPath(args);

    LoadConfiguration(args);
    Console::History::Load();
    GetApp().Initialize(args.uri);
    // Only queued here, after Initialize. The origin goes with them because "quit" treats one from
    // the command line as the player's direct quit.
    Cmd::BufferPlayerCommands(args.commands, false, Cmd::PlayerOrigin::COMMAND_LINE);
}

[[noreturn]] void RunFrames()
{
    while (true) {
        // Another thread's fatal error waits for this call, so a frame that outlasts the grace
        // period in exit.cpp makes that thread end the process itself.
        Sys::TakeOverFatalError();
        try {
            GetApp().Frame();
        } catch (const Sys::DropErr& drop) {
            if (drop.error) {
                Log::Warn(drop.message);
            } else {
                Log::Notice(drop.message);
            }
            // Runs inside the handler, so a drop thrown from here is not caught by this loop: it
            // leaves RunFrames, and main turns it into a fatal error.
            GetApp().OnDrop(drop.error, drop.message);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must come first: it records the calling thread as the main one, and decides how the
    // Sys::Error calls below end the process.
    Sys::InstallErrorPolicy();
    const char* dropFormat = "Error during initialization: %s";
    try {
        StartUp(argv[0], std::vector<std::string_view>(argv + 1, argv + argc));
        // From here on, a drop reaches the handler below only if it was thrown outside the try
        // block in RunFrames, so the message changes.
        dropFormat = "Error during error handling: %s";
        RunFrames();
    } catch (const Sys::DropErr& drop) {
        Sys::Error(dropFormat, drop.message);
    } catch (const std::exception& exception) {
        Sys::Error("Unhandled exception (%s): %s", typeid(exception).name(), exception.what());
    } catch (...) {
        Sys::Error("Unhandled exception of unknown type");
    }
}
