// The way off a server, or out of a demo, and back to the menu.
#include "client/cgame/host.h"
#include "client/cgame/voice_link.h"
#include "client/client.h"
#include "client/connection/connection.h"
#include "client/connection/reliable.h"
#include "client/connection/send.h"
#include "client/cvars.h"
#include "client/demo/demo.h"
#include "client/download/download.h"
#include "client/input/bindings.h"
#include "client/state.h"
#include "client/video/capture.h"
#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "core/error.h"
#include "filesystem/game_paks.h"
#include "filesystem/pak_path.h"

#include <utility>

namespace {

constexpr int DEFAULT_TEAM = 0;

// Nothing will be sent again, so the farewell has to survive the loss of a packet or two.
constexpr int FAREWELL_PACKETS = 3;

// The module came from the server's packages; the menus belong to the one in the base package. A download in this run
// can have put a newer base package in place whose module does not start, and a connect or a map start cannot recover
// from a failure here, so the module gives way to the one of the version below, as at start-up.
void RestartModule()
{
    while (true) {
        CL_ShutdownCGame();
        try {
            cgvm.Start();
            cgvm.CGameRocketInit();
            return;
        } catch (const Sys::DropErr& drop) {
            if (!FS_GiveUpBasePakThatFailed(drop.message)) {
                throw;
            }
            FS::PakPath::ClearPaks();
            FS_LoadBasePak();
        }
    }
}

} // namespace

void CL_Disconnect(bool forceCheats)
{
    if (!CL_IsRunning()) {
        return;
    }
    CL_SayFarewell();
    CL_CloseVoiceLink();
    CL_AbandonDownloads();
    CL_EndVideoCapture();
    CL_StopRecord();
    FS_FCloseFile(clc.demoFile);
    if (forceCheats) {
        Cvar::SetValueForce("sv_cheats", "1");
    }
    CL_ClearState();
    CL_ClearConnection();

    FS::PakPath::ClearPaks();
    FS_LoadBasePak();

    const connectionState_t oldState = std::exchange(cls.state, CONNSTATE_DISCONNECTED);
    if (cgvm.IsRunning() && oldState >= CONNSTATE_CONNECTING) {
        RestartModule();
    }
    CL_ChangeTeam(DEFAULT_TEAM);
}

void CL_SayFarewell()
{
    if (CL_IsRunning() && cls.state >= CONNSTATE_CONNECTED) {
        CL_AddFinalReliableCommand("disconnect");
        CL_WritePackets(FAREWELL_PACKETS);
    }
}

// The application's handling of the drop does the work, so the command may run in any context.
void CL_Disconnect_f()
{
    throw Sys::DropErr{false, "Disconnecting."};
}

void CL_DropConnection(std::string_view reason)
{
    Cvar_Set("com_errorMessage", reason);
    Sys::Drop(reason);
}

void CL_ChangeTeam(int team)
{
    if (p_team->integer == team && p_team->modificationCount > 0) {
        return;
    }
    Cvar_Set("p_team", std::to_string(team));
    Keyboard::SetTeam(team);
    // Unlike a text appended as no one's, the player's own file runs as the start runs the player's files, whoever
    // asked for the team: as the player's, never as the module's.
    Cmd::BufferPlayerCommands("exec -f teamconfig.cfg", false, Cmd::PlayerOrigin::PLAYERS_FILES);
}
