// The log's file in the home path.
#pragma once

namespace Log {

// Events logged earlier are written with the next one. Failure is fatal. The log is bulk data
// (filesystem/free_space.h): while the disk is down to its reserve its lines are left out, and it resumes, saying how
// many, when there is room.
void OpenLogFile();

} // namespace Log
