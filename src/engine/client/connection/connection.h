// Getting onto a server and off it again.
#pragma once

#include "network/address.h"

// Repeats the request for a challenge or for admission when it is due.
void CL_CheckForResend();

// For the local server, before it loads a map: connects the client to it, or keeps it connected.
void CL_OnLocalMapStart();

// Shuts a local server down at once. While one runs it gets all packets, and the loaded packages are its own.
void CL_StopLocalServer();

// Selects the binding team and runs "teamconfig.cfg", unless "p_team" has already been set to that team.
void CL_ChangeTeam(int team);

void CL_Connect_f();
void CL_Reconnect_f();
void CL_Disconnect_f();

// The replies "challengeResponse" and "connectResponse".
void CL_ChallengeResponse(const netadr_t& from, std::string_view challenge);
void CL_ConnectResponse(const netadr_t& from);

// Sets "com_errorMessage", which the user interface shows, and drops with the same text.
[[noreturn]] void CL_DropConnection(std::string_view reason);
