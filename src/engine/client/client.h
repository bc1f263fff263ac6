// The client, as the application drives it.
#pragma once

#include "core/command/args.h"
#include "network/address.h"
#include "network/coding/message.h"

// Register the cvars and commands of the graphical console and of the client, once.
void Con_Prepare();
void CL_Prepare();

// From the end of start-up to CL_Shutdown, as "cl_running" tells.
bool CL_IsRunning();

// The renderer, audio and the client game module: all that lives on the hunk.
void CL_StartHunkUsers();
void CL_ShutdownAll();

void CL_Frame(int msec);
void CL_PacketEvent(const netadr_t& from, msg_t& msg);

// Ends the connection or the demo. With forceCheats, cheat-protected cvars may be set again afterwards.
void CL_Disconnect(bool forceCheats);

// Ends the client for good.
void CL_Shutdown();

// Only the first part of CL_Disconnect: tells the server that this client has gone.
void CL_SayFarewell();

// Sends a command that the engine does not know to the server, or says that it is unknown. Works before CL_Prepare.
void CL_ForwardCommandToServer(const Cmd::Args& args);
