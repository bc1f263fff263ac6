// The log's file in the home path.
#pragma once

namespace Log {

// Events logged earlier are written with the next one. Failure is fatal.
void OpenLogFile();

} // namespace Log
