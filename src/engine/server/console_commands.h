// The operator's commands that exist only while a server runs.
#pragma once

void SV_RegisterOperatorCommands();
void SV_UnregisterOperatorCommands();

// False, with a notice, when no server runs.
bool SV_RequireRunning();
