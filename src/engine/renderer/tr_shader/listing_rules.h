// The rules that open and close what the material commands print, "shaderlist" and "shaderexp".
#pragma once

#include <string_view>

inline constexpr std::string_view OPENING_RULE = "-----------------------";
inline constexpr std::string_view CLOSING_RULE = "------------------";
