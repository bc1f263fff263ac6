// Text commands for the server, repeated in every packet until it acknowledges them.
#pragma once

#include <cstdint>
#include <string_view>

// Leading blanks, control characters and bytes outside ASCII are skipped, and an empty rest is ignored. At most 1023
// bytes are kept. Drops when 256 commands are unacknowledged.
void CL_AddReliableCommand(std::string_view text);

// For the last command of a connection. It never drops: in a full ring it takes the place of the newest command.
void CL_AddFinalReliableCommand(std::string_view text);

// A sequence number that cannot be real acknowledges everything.
void CL_AcknowledgeReliableCommands(int32_t sequence);

// The command "cmd".
void CL_ForwardToServer_f();
