// Config strings: texts that every client gets with the game state, and again whenever they change.
#pragma once

#include <string>
#include <string_view>

// Both drop for an index that does not exist.
void SV_SetConfigstring(int index, std::string_view text);
const std::string& SV_GetConfigstring(int index);

// Rebuilds the server info and the system info from the cvars, each if `cvarFlags` has its bit.
void SV_UpdateInfoStrings(int cvarFlags);

// Sends the changed ones to the clients that have the game state.
void SV_UpdateConfigStrings();
