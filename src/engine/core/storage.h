// What scripts, the console history and translation need of files. The file system, a layer above, implements it.
#pragma once

#include "core/command/command.h"
#include "core/command/completion.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Storage {

std::string ReadHomeFile(std::string_view path, std::error_code& err);
void WriteHomeFile(std::string_view path, std::string_view contents, std::error_code& err);
std::string ReadPakFile(std::string_view path, std::error_code& err);

// The size of a file without reading it: on disk, or as its package records it, where a read never yields more.
int64_t HomeFileSize(std::string_view path, std::error_code& err);
int64_t PakFileSize(std::string_view path, std::error_code& err);

// The downloaded package that ReadPakFile reads the file from; none for the program's own packages and for a file that
// no package holds.
Cmd::PackageSource PakFileSource(std::string_view path);

// These two look in the loaded packages and then in the home path. What cannot be read is empty.
std::vector<std::string> ListGameFiles(std::string_view directory);
std::string ReadGameFile(std::string_view path);

// The files and directories below `root` that complete `prefix`.
Cmd::CompletionResult CompleteHomeFile(std::string_view prefix, std::string_view root, std::string_view extension);
Cmd::CompletionResult CompletePakFile(std::string_view prefix, std::string_view extension);

} // namespace Storage
