// The order in which the engine's services start, and the developer's commands for provoking failures.
#include "app/init.h"

#include "app/config_files.h"
#include "client/client.h"
#include "client/services.h"
#include "core/clock.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/common.h"
#include "core/error.h"
#include "core/log/log.h"
#include "core/translation/translation.h"
#include "network/channel.h"
#include "network/network.h"
#include "server/server.h"

#include <csignal>
#include <cstdlib>

namespace {

void Com_Error_f()
{
    if (Cmd_Argc() > 1) {
        Sys::Drop("Testing drop error");
    }
    Sys::Error("Testing fatal error");
}

void Com_Crash_f()
{
    std::raise(SIGSEGV);
    Sys::OSExit(EXIT_FAILURE);
}

// Spins, as a hung engine would.
void Com_Freeze_f()
{
    if (Cmd_Argc() != 2) {
        Log::Notice("freeze <seconds>\n");
        return;
    }
    const float seconds = Str::ToFloat(Cmd_Argv(1));
    const int start = Sys::Milliseconds();
    while ((Sys::Milliseconds() - start) * 0.001 <= seconds) {
    }
}

void AddCommonCommands()
{
    if (com_developer->integer) {
        Cmd_AddCommand("error", Com_Error_f);
        Cmd_AddCommand("crash", Com_Crash_f);
        Cmd_AddCommand("freeze", Com_Freeze_f);
    }
    Cmd_AddCommand("writeconfig", Com_WriteConfig_f);
    Cmd_AddCommand("writebindings", Com_WriteBindings_f);
    Cmd_AddCommand("in_restart", IN_Restart);
}

void InitClient()
{
    Log::Notice("----- %s -----", "Client Initialization");
    Con_Prepare();
    CL_Prepare();
    Cmd::ExecuteCommandBuffer();
    const Cmd::EngineWorkScope engine; // the engine's own mark, not whatever the buffer ran last
    Cvar_Set("cl_running", "1");
    Log::Notice("----- %s -----", "Client Initialization Complete");
}

} // namespace

void Com_Init()
{
    Trans_Init();
    // Reading the archive is no reason to write it.
    cvar_modifiedFlags &= ~(Cvar::ARCHIVE | Cvar::ARCHIVED);

    Com_CreateCommonCvars();
    AddCommonCommands();
    Netchan_Prepare();
    SV_Prepare();
    InitClient();
    com_frameTime = Sys::Milliseconds();
    NET_Prepare();

    com_fullyInitialized = true;
    Log::Notice("--- Common Initialization Complete ---");
}
