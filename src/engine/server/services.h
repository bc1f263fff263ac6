// What the server needs from the client of the same program. A program that links the server defines these.
#pragma once

#include <vector>

// Before a map is loaded: connects the local client to this server, or keeps it connected.
void CL_OnLocalMapStart();

// Hands the server module's drawing of its bots' state to the renderer, if there is one.
void CL_SendBotDebugDrawCommands(std::vector<char> commands);
