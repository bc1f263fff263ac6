// Colour codes as a terminal's escape sequences.
#pragma once

#include <string>
#include <string_view>

namespace Color {

// Each colour becomes the nearest of the sixteen that every terminal has; a line feed resets it.
std::string ToAnsi(std::string_view text);

} // namespace Color
