// The engine's look at each reliable server command, before the client game module gets it.
#pragma once

#include <string>
#include <string_view>

// True when the module is to receive the command. `newText` is what it receives: the last piece of a split config
// string replaces it by the whole "cs" command. "disconnect" and malformed config strings drop.
bool CL_HandleServerCommand(std::string_view text, std::string& newText);
