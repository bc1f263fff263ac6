// The ways in which the process ends.
#pragma once

#include <string_view>

namespace Sys {

// Makes fatal errors shut the engine down. Call it on the main thread.
void InstallErrorPolicy();

// On the main thread: shuts down with the fatal error of another thread, if one waits.
void TakeOverFatalError();

[[noreturn]] void Quit(std::string_view reason);

} // namespace Sys
