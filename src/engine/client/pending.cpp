// Entry points whose code has not been written yet.
#include "client/browser/ping.h"
#include "client/browser/status.h"
#include "client/client.h"
#include "client/connection/connection.h"
#include "client/connection/key_pair.h"
#include "client/connection/parse.h"
#include "client/connection/reliable.h"
#include "client/console/console.h"
#include "client/console/cvars.h"
#include "client/cvars.h"
#include "client/hunk_users.h"
#include "client/movement/buttons.h"
#include "client/screen/screen.h"

// Holds the bodies of many client entry points and the storage of several globals that other
// client code shares. Con_Prepare and CL_Prepare each create a group of cvars; the other functions
// that return nothing have empty bodies, so calling them changes no state. The renderer's
// interface, the console's state and the ping and status lists live here for the whole process.
void Con_Prepare()
{
    Con_CreateCvars();
}
void CL_Prepare()
{
    CL_CreateCvars();
}
void CL_StartHunkUsers() {}
void CL_ShutdownAll() {}
void CL_Frame(int) {}
void CL_PacketEvent(const netadr_t&, msg_t&) {}
void CL_Disconnect(bool) {}
void CL_Shutdown() {}
void CL_ForwardCommandToServer(const Cmd::Args&) {}

refexport_t re;
console_t consoleState;
Console::Field g_consoleField;
std::array<ping_t, MAX_PINGREQUESTS> cl_pinglist;
std::array<serverStatus_t, MAX_SERVERSTATUSREQUESTS> cl_serverStatusList;
void CL_SendPing(ping_t&, const netadr_t&) {}
void CL_SetServerInfoByAddress(const netadr_t&, std::optional<std::string_view>, int) {}
// Returns the first slot whatever the address, so the reference is valid but shared by all
// callers.
serverStatus_t& CL_GetServerStatus(const netadr_t&)
{
    return cl_serverStatusList[0];
}
void CL_AddReliableCommand(std::string_view) {}
void CL_AnswerKeyChallenge(const Cmd::Args&) {}
void CL_SystemInfoChanged() {}
void CL_OnLocalMapStart() {}
void CL_ChangeTeam(int) {}
void CL_RegisterButtonCommands(std::string_view) {}
void CL_ClearRegisteredButtons() {}
void CL_PrepareKeyUp() {}
void CL_ClearButtons() {}
void Con_Close() {}
void Con_ToggleConsole_f() {}
void SCR_UpdateScreen() {}
