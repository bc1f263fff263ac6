// Getting onto a server and off it again.
#pragma once

// Repeats the request for a challenge or for admission when it is due.
void CL_CheckForResend();

// For the local server, before it loads a map: connects the client to it, or keeps it connected.
void CL_OnLocalMapStart();

// Selects the binding team and runs "teamconfig.cfg", unless "p_team" has already been set to that team.
void CL_ChangeTeam(int team);

void CL_Connect_f();
void CL_Reconnect_f();
void CL_Disconnect_f();
