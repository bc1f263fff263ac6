// Reading and keeping the texts that materials and skins are made from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The file up to its first zero byte; none when it cannot be read.
std::optional<std::string> R_ReadTextFile(const std::string& path);

// A terminated copy that lasts until the renderer shuts down.
const char* R_HunkString(std::string_view text);
