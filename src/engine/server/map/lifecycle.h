// Starting and restarting a map. A drop leaves the server half started, for SV_Shutdown to clear away.
#pragma once

#include <string>

// Starts the server if need be. Connected clients stay, and the local client joins.
void SV_SpawnServer(std::string pakName, std::string mapName);

// The command "map_restart": a new game on the loaded map, for which clients need no new game state.
void SV_MapRestart_f();
