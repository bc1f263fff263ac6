// What the command system shares with the built-in script commands, and with nobody else.
#pragma once

#include <string>
#include <string_view>

namespace Cmd {

// Letters, digits, '_' and '.'; the pairs of button commands have a '+' or '-' in front.
bool IsValidCommandName(std::string_view name);

// Replaces each "$name$" with the cvar's value, escaped so that it can split into arguments but start nothing else.
std::string ExpandCvars(std::string_view text);

// Calls the function once all that the running command queues from now on, directly or not, has run.
void CallAfterFollowUps(void (*function)());

// How many exec and preset are around the running command.
int RunningScriptDepth();

// Runs the text of a script right after the running command, as commands one script deeper than it.
void ExecuteScriptAfter(std::string_view text);

} // namespace Cmd
