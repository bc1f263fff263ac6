// What the script commands "exec" and "preset" tell the rest of the engine.
#pragma once

#include <string_view>

namespace Cmd {

// Whether "exec" has refused the player's file of that name in "config/" for its size, and has not run it since. What
// the engine would write there must not replace it: the player's own text would be lost for what ran before it.
// Names compare ignoring case, as the home path's file system may.
bool RefusedForItsSize(std::string_view name);

} // namespace Cmd
