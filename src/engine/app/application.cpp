// The desktop client, which can also host a server.
#include "app/application.h"

#include "app/config_files.h"
#include "app/frame.h"
#include "app/init.h"
#include "app/package_changes_keeper.h"
#include "audio/audio.h"
#include "client/cgame/host.h"
#include "client/client.h"
#include "client/hunk_users.h"
#include "client/input/routing.h"
#include "client/movement/buttons.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/command/text_budget.h"
#include "core/common.h"
#include "core/error.h"
#include "core/hunk.h"
#include "core/text/format.h"
#include "core/version.h"
#include "filesystem/downloaded_paks.h"
#include "filesystem/game_paks.h"
#include "filesystem/pak_path.h"
#include "filesystem/start_guard.h"
#include "network/network.h"
#include "server/server.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace Application {
namespace {

// One step's failure must not keep the later ones from running.
template <typename Step>
void IgnoringDrops(Step step)
{
    try {
        step();
    } catch (const Sys::DropErr&) {
    }
}

std::string FatalMessage(std::string_view message)
{
    return Str::Format("Server fatal crashed: %s", message);
}

// A start that failed may have stopped anywhere in the renderer's, the sound's or the client module's start. The window
// goes too: a renderer that stopped within its start has not registered what it made, and only the end of the GL
// context releases that.
void StopFailedStart()
{
    CL_ShutdownCGame();
    Audio::Shutdown();
    CL_ShutdownRef();
    Hunk_Clear();
}

// Until the start reaches the game, each choice of the packages is noted for the next start.
void LoadBasePak()
{
    FS::StartGuard::NoteBeforeLoad();
    FS_LoadBasePak();
    FS::StartGuard::NoteChoice();
}

// A client module that hung, fell silent or died in the game would do so again after each restart from its package,
// and keep the player out of the menu for good: so that package gives way to the version below for the run, as at a
// start that it breaks. The module's own package is the evidence, as at a map start; one from the lib path blames none.
void GiveUpPackageOfLostModule(std::string_view error)
{
    if (cgvm.IsLost() && cgvm.PakPath()) {
        FS_GiveUpBasePak(*cgvm.PakPath(), error);
    }
}

// A downloaded package that gives way takes with it what it has queued and put off, and the buttons that its bindings
// hold are released, as a lost module's are: the start goes on without it, and its text would else run on as its own.
// The program's own packages and the player's are no owner of their own.
void TakeAwayTextOf(const std::string& path)
{
    const Cmd::PackageSource source = FS::DownloadedPakSource(path);
    if (source == Cmd::NO_DOWNLOADED_PACKAGE) {
        return;
    }
    const Cmd::BudgetHolder holder = Cmd::BudgetHolderOf({.package = true, .downloaded = source});
    Cmd::DropWaitingTextOf(holder);
    CL_ReleaseButtonsPressedFor(
        [&holder](const Cmd::CommandOwner& owner) { return Cmd::BudgetHolderOf(owner) == holder; });
}

// False, and nothing done, when each package in use is the lowest version left.
bool GiveUpFailedStart(std::string_view error)
{
    const std::vector<std::string> inUse = FS_BasePaksThatCanBeGivenUp();
    if (!FS_GiveUpBasePakThatFailed(error)) {
        return false;
    }
    for (const std::string& path : inUse) {
        if (FS_PakGivenUp(path)) {
            TakeAwayTextOf(path);
        }
    }
    StopFailedStart();
    FS::PakPath::ClearPaks();
    return true;
}

class ClientApplication final : public Application {
public:
    // Signals belong to the signal thread.
    ClientApplication() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

    void LoadInitialConfig(bool resetConfig) override
    {
        FS::StartGuard::Begin();
        LoadBasePak();
        // Unlike a start that reads whatever the player's files hold, this one first puts back in their text what
        // downloaded packages that are gone changed, and records what the packages change from here on.
        PackageChanges::BeginStart(resetConfig);
        Cmd_AddCommand("setkeydata", Key_SetKeyData_f);
        Cmd::BufferCommandText("preset default.cfg");
        // Unlike what default.cfg sets itself, which is the package's default, what a package's script changes from
        // here on, put off or queued, holds for this run only: the player's files keep what the player had.
        Cmd::BufferPlayerConfigurationBoundary();
        if (!resetConfig) {
            // Unlike text that carries no owner, the player's own files run as the player's. Unlike an exec of each
            // file as it is, the two that the engine writes run with what packages that are gone changed put back.
            constexpr std::pair<std::string_view, std::string_view> PLAYERS_FILES[] = {
                {"autogen.cfg", "exec -f autogen.cfg"},
                {"keybindings.cfg", "exec -f keybindings.cfg"},
                {"autoexec.cfg", "exec -f autoexec.cfg"}};
            for (const auto& [name, exec] : PLAYERS_FILES) {
                PackageChanges::RunPlayersFile(name, exec);
            }
        }
    }

    void Initialize(std::string_view uri) override
    {
        Hunk_Init();
        Cmd_AddCommand("meminfo", Com_Meminfo_f);
        Com_Init();
        StartHunkUsersOnPaksThatWork();
        if (!uri.empty()) {
            // Unlike a connect that is no one's, the address of the command line is the player's.
            const Cmd::PlayerScope player(Cmd::PlayerOrigin::COMMAND_LINE);
            Cmd::BufferCommandTextInternal("connect " + Cmd::Escape(uri), false, nullptr, false);
        }
    }

    // The first frame that ends has been drawn, and the console has taken the commands that waited.
    void Frame() override
    {
        PackageChanges::RetryKeptBackWrites(false);
        Com_Frame();
        // Unlike a frame that is only the engine's frame, the first one ends the start's reading of the bindings: the
        // commands held back for the window have run by then.
        PackageChanges::AfterPlayersFile(PackageChanges::PlayersFile::BINDINGS);
        if (!FS::StartGuard::ReachedGame()) {
            FS::StartGuard::ReachGame();
            Com_AllowConfigurationWrites();
        }
    }

    void OnDrop(bool error, std::string_view message) override
    {
        GiveUpPackageOfLostModule(message);
        FS::PakPath::ClearPaks();
        LoadBasePak();
        SV_Shutdown(Str::Format("Server %s: %s", error ? "crashed" : "shutdown", message));
        // The module goes before the disconnect, which would otherwise start it anew only for the restart below to stop
        // it again.
        CL_ShutdownCGame();
        CL_Disconnect(true);
        CL_ShutdownAll();
        // A download in this run can have put a newer base package in place, and a restart on it that fails here
        // would make the drop fatal.
        StartHunkUsersOnPaksThatWork();
    }

    void Shutdown(bool error, std::string_view message) override
    {
        if (error) {
            ShowErrorBox(message);
        } else {
            PackageChanges::RetryKeptBackWrites(true);
            IgnoringDrops(Com_WriteChangedConfiguration);
        }
        if (com_cl_running && com_cl_running->integer) {
            IgnoringDrops(CL_Shutdown);
        }
        IgnoringDrops([&] { SV_Shutdown(error ? FatalMessage(message) : std::string(message)); });
        IgnoringDrops(NET_Shutdown);
        std::fflush(nullptr);
        SDL_Quit();
    }

    void SayGoodbye(std::string_view message) override
    {
        IgnoringDrops(CL_SayFarewell);
        IgnoringDrops([&] { SV_SayGoodbye(FatalMessage(message)); });
    }

    void OnUnhandledCommand(const Cmd::Args& args) override { CL_ForwardCommandToServer(args); }

private:
    // A newer base package that loads can still break the start with what it holds: an image, a material, the client
    // module. Until the player found and deleted the file, every start would end there, so the start gives up that
    // package and runs again on the version below, until one works or none is left. Only the packages are loaded
    // again: the configuration is not run a second time, since the player's own files (a "toggle", an "echo") must run
    // once. What the default.cfg of the package given up set therefore stays for the run, as after a drop.
    static void StartHunkUsersOnPaksThatWork()
    {
        while (true) {
            try {
                CL_StartHunkUsers();
                return;
            } catch (const Sys::DropErr& drop) {
                if (!GiveUpFailedStart(drop.message)) {
                    throw;
                }
            }
            LoadBasePak();
        }
    }
};

} // namespace

Application& GetApp()
{
    static ClientApplication application;
    return application;
}

void ShowErrorBox(std::string_view message)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Version::PRODUCT_NAME, std::string(message).c_str(), nullptr);
}

} // namespace Application
