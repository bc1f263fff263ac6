// Cvar references in command text.
#pragma once

#include <string>
#include <string_view>

namespace Cmd {

// Replaces each "$name$" with the cvar's value, escaped so that it can split into arguments but start nothing else.
std::string ExpandCvars(std::string_view text);

} // namespace Cmd
