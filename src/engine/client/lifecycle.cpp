// The client's start-up and shutdown, and its table of commands.
#include "audio/audio.h"
#include "client/browser/master.h"
#include "client/browser/ping.h"
#include "client/browser/status.h"
#include "client/cgame/host.h"
#include "client/client.h"
#include "client/connection/connection.h"
#include "client/connection/key_pair.h"
#include "client/connection/reliable.h"
#include "client/cvars.h"
#include "client/hunk_users.h"
#include "client/input/bindings.h"
#include "client/movement/buttons.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/common.h"
#include "core/log/log.h"
#include "core/text/info_string.h"

#include <cstdio>
#include <utility>

namespace {

void CL_Configstrings_f()
{
    if (cls.state != CONNSTATE_ACTIVE) {
        Log::Notice("Not connected to a server.");
        return;
    }
    for (int index = 0; index < MAX_CONFIGSTRINGS; index++) {
        if (!cl.configstrings[index].empty()) {
            Log::defaultLogger.WithoutSuppression().Notice("%4i: %s\n", index, cl.configstrings[index]);
        }
    }
}

void CL_Clientinfo_f()
{
    // This goes to the log file, which players pass on.
    std::string userInfo = Cvar_InfoString(Cvar::USERINFO);
    if (!Info_ValueForKey(userInfo, "password").empty()) {
        Info_SetValueForKey(userInfo, "password", "*");
    }

    const Log::Logger log = Log::defaultLogger.WithoutSuppression();
    log.Notice("--------- Client Information ---------");
    log.Notice("state: %s", cls.state);
    log.Notice("Server: %s", cls.servername);
    log.Notice("User info settings:");
    Info_Print(userInfo);
    log.Notice("--------------------------------------");
}

// Unlike a plain append, the preset runs as whoever asked for it, as if that one had run it: the player's choice is
// saved, and a package's script's holds for this run only.
void CL_SetRecommended_f()
{
    const Cmd::CommandOwner asker = Cmd::RunningCommandOwner();
    if (Cvar_Get("r_highQualityVideo", "1", Cvar::NONE)->integer) {
        Log::Notice("Found high quality video and slow CPU\n");
        Cmd::BufferOwnedCommandText("preset preset_fast.cfg", false, asker);
    } else {
        Log::Notice("Found low quality video and slow CPU\n");
        Cmd::BufferOwnedCommandText("preset preset_fastest.cfg", false, asker);
    }
}

constexpr std::pair<const char*, xcommand_t> commands[] = {
    {"cmd", CL_ForwardToServer_f},
    {"configstrings", CL_Configstrings_f},
    {"clientinfo", CL_Clientinfo_f},
    {"snd_restart", CL_Snd_Restart_f},
    {"vid_restart", CL_Vid_Restart_f},
    {"disconnect", CL_Disconnect_f},
    {"connect", CL_Connect_f},
    {"reconnect", CL_Reconnect_f},
    {"localservers", CL_LocalServers_f},
    {"globalservers", CL_GlobalServers_f},
    {"ping", CL_Ping_f},
    {"serverstatus", CL_ServerStatus_f},
    {"showip", CL_ShowIP_f},
    {"updatescreen", SCR_UpdateScreen},
    {"setRecommended", CL_SetRecommended_f},
};

} // namespace

bool CL_IsRunning()
{
    return com_cl_running && com_cl_running->integer;
}

void CL_Prepare()
{
    CL_ClearState();
    cls.state = CONNSTATE_DISCONNECTED;
    cls.realTime = 0;

    CL_InitButtons();
    CL_CreateCvars();
    CL_LoadRSAKeys();
    for (const auto& [name, function] : commands) {
        Cmd_AddCommand(name, function);
    }
    scr_initialized = true;
}

void CL_Shutdown()
{
    Log::Debug("----- CL_Shutdown -----");
    static bool shuttingDown = false;
    if (std::exchange(shuttingDown, true)) {
        std::puts("recursive shutdown");
        return;
    }

    // The module goes first: the disconnect would start it anew, for menus that nobody will see.
    CL_ShutdownCGame();
    CL_Disconnect(true);
    Audio::Shutdown();
    CL_ShutdownRef();

    for (const auto& [name, function] : commands) {
        Cmd_RemoveCommand(name);
    }
    // The engine's own work, not a change of the player's or anyone's bindings.
    Keyboard::ClearAllBindings({Keyboard::Keep::SAVED, {.engine = true}});
    CL_RegisterButtonCommands("");
    CL_ClearRSAKeys();

    Cvar_Set("cl_running", "0");
    CL_ClearStatic();
    shuttingDown = false;
    Log::Debug("-----------------------");
}
