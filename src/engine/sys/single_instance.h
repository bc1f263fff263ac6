// One engine per home path. A second start hands its commands to the first over a local socket.
#pragma once

#include <optional>
#include <string_view>

namespace Sys {

// When another instance serves this home path: sends it the commands and returns the status to exit with.
std::optional<int> ForwardToRunningInstance(std::string_view commands);

// Takes the home path's lock and serves the socket. Failure is fatal.
void BecomeRunningInstance();

// Removes the socket and the lock file, if they are ours.
void ReleaseRunningInstance();

} // namespace Sys
