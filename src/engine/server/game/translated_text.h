// The server module's messages for the server's own console.
#pragma once

#include <string_view>

// Logs the translation of `COMMAND MESSAGE ARGUMENT...`, or with `plural` of `COMMAND COUNT MESSAGE ARGUMENT...`. In
// the message "$N$" and "$Nt$" stand for the translation of argument N, counted from 1, and "$$" for a dollar sign.
void SV_PrintTranslatedText(std::string_view text, bool broadcast, bool plural);
