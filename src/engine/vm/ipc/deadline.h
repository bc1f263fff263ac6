// The time by which a whole message must have crossed a socket.
#pragma once

#include <chrono>
#include <optional>

namespace IPC {

using Deadline = std::optional<std::chrono::steady_clock::time_point>;

// None for a limit of zero.
Deadline DeadlineAfter(std::chrono::milliseconds limit);

// False without a deadline.
bool HasPassed(const Deadline& deadline);

// Waits until the socket is ready for `events` (POLLIN or POLLOUT), and returns at once without a deadline. Returns
// false when the deadline has passed, with errno set to EAGAIN as the system's own time-out of the socket would set
// it, or when the wait fails. The sandbox refuses the call, so a confined module must not set a deadline.
bool WaitUntilReady(int socket, short events, const Deadline& deadline);

} // namespace IPC
