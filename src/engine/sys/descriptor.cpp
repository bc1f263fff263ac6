// Writing to a raw descriptor.
#include "sys/descriptor.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

// Repeats partial writes, dropping the accepted bytes from the front of the view, until none are
// left or an error other than EAGAIN and EINTR is returned.
std::error_code Sys::WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(descriptor, bytes.data(), bytes.size());
        if (written >= 0) {
            bytes.remove_prefix(written);
        } else if (errno == EAGAIN) {
            // Sleeps without a time limit instead of spinning; an error on the descriptor also
            // ends the sleep, and the next write reports it.
            pollfd output{descriptor, POLLOUT, 0};
            poll(&output, 1, -1);
        } else if (errno != EINTR) {
            return {errno, std::generic_category()};
        }
    }
    return {};
}
