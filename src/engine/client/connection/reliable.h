// Text commands for the server, repeated in every packet until it acknowledges them.
#pragma once

#include <string_view>

// Leading blanks, control characters and bytes outside ASCII are skipped, and an empty rest is ignored. At most 1023
// bytes are kept. Drops when 256 commands are unacknowledged.
void CL_AddReliableCommand(std::string_view text);
