// The command history that all console lines share, mirrored to "conhistory" in the home path. Any thread.
#pragma once

#include <cstddef>
#include <string>

namespace Console::History {

// Replaces the history with the file's.
void Load();

// Appends a line, unless it repeats the last one, and rewrites the file.
void Add(const std::string& line);

// Entries are only ever added, oldest first.
size_t Size();
std::string Entry(size_t index);

} // namespace Console::History
