// A module's files. It reads the loaded packages and then the "game" directory of the home path, and writes to that
// directory.
#pragma once

#include "filesystem/handles.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Module {

bool FileExists(std::string_view path);

// The whole content; nothing when the file cannot be opened.
std::optional<std::string> ReadFile(std::string_view path);

// By default the file is replaced only once all of the content has been written. False on failure.
bool WriteFile(std::string_view path, std::string_view content, fsMode_t mode = fsMode_t::FS_WRITE_VIA_TEMPORARY);

// The names in a directory that end in `extension`, or its sub-directories for "/". Cut after 64 KiB of names.
std::vector<std::string> ListFiles(std::string_view directory, std::string_view extension);

} // namespace Module
