// Signals: crashes become fatal errors, and requests to terminate become an orderly exit.
#pragma once

namespace Sys {

void InstallCrashHandler();

// True once the crash handler has been entered: the engine's state can no longer be trusted.
bool HasCrashed();

// Blocks the termination signals in this thread and in all later ones, and receives them on a thread of their own.
void StartSignalThread();

} // namespace Sys
