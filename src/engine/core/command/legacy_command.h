// Commands of the older layer: plain functions that read the running command's arguments through accessors.
#pragma once

#include <string>
#include <string_view>

using xcommand_t = void (*)();

// Registering a name again replaces its function. A command of another kind with that name stays in force, unless a
// package's script made it (an alias, a cvar).
void Cmd_AddCommand(const char* name, xcommand_t function);
void Cmd_RemoveCommand(const char* name);

int Cmd_Argc();

// Cut to 1023 bytes, and empty when out of range; valid until the next call with the same index.
const char* Cmd_Argv(int index);

// The arguments from `start` on, escaped and joined; at most 8191 bytes.
std::string Cmd_ArgsFrom(int start);

// The text as one argument, in the form that peers expect in reliable commands; at most 8191 bytes.
std::string Cmd_QuoteString(std::string_view text);

void Cmd_PrintUsage(std::string_view syntax);

// Bracket a stretch that puts other arguments in place with Cmd::SetCurrentArgs. They do not nest.
void Cmd_SaveCurrentArgs();
void Cmd_RestoreCurrentArgs();
