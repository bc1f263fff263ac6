// The terminal console: log output, and below it an input line. Without a real terminal it is passive: output is
// written as it is, and lines from standard input become events.
#pragma once

#include <string>
#include <string_view>
#include <vector>

void CON_Init_TTY();

// Leaves the terminal as it was found. Any thread.
void CON_Shutdown_TTY();

// Any thread.
void CON_Print(std::string_view text);

// Reads what has been typed, without waiting. The interactive console runs its lines itself; the passive one returns
// them, without their line ends.
std::vector<std::string> CON_Input_TTY();

// The command in front of a terminal line that has no leading slash; may be empty.
const std::string& CON_DefaultCommand();
