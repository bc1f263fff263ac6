// Waits on a socket against a clock that does not restart with every piece of a message, as the socket's own time-outs
// do.
#include "vm/ipc/deadline.h"

#include <poll.h>

#include <cerrno>

namespace IPC {

Deadline DeadlineAfter(std::chrono::milliseconds limit)
{
    if (limit.count() <= 0) {
        return std::nullopt;
    }
    return std::chrono::steady_clock::now() + limit;
}

bool HasPassed(const Deadline& deadline)
{
    return deadline && std::chrono::steady_clock::now() >= *deadline;
}

bool WaitUntilReady(int socket, short events, const Deadline& deadline)
{
    if (!deadline) {
        return true;
    }
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            errno = EAGAIN;
            return false;
        }
        pollfd wanted{socket, events, 0};
        const int ready = poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready > 0) {
            return true;
        }
        if (ready == -1 && errno != EINTR) {
            return false;
        }
    }
}

} // namespace IPC
