// The log's file in the home path.
#pragma once

#include <cstdint>

namespace Log {

// Unlike a log file bounded only by the disk's reserve, the lines that one run writes hold at most this many bytes,
// the notices about the bound included; past it the lines are left out, and the file says so at once and how many at
// its close. A module or a script that logs at every frame would otherwise fill the home path by the gigabyte. A long
// evening's play logs a few megabytes, and a listing of every cvar and command some 200 kB; 64 MiB is far past both.
inline constexpr uint64_t MAX_LOG_FILE_BYTES = 64 << 20;

// Events logged earlier are written with the next one. Failure is fatal. The log is bulk data
// (filesystem/free_space.h): while the disk is down to its reserve its lines are left out, and it resumes, saying how
// many, when there is room.
void OpenLogFile();

// Ends the log with the count of the lines its bound left out, if any, and closes it. The process's exit does it too.
void CloseLogFile();

} // namespace Log
