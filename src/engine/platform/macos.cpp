// The platform layer on macOS.

#include "platform/platform.h"

#include <cstdint>
#include <fcntl.h>
#include <mach-o/dyld.h>
#include <malloc/malloc.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

// Implements the platform calls for macOS, where close-on-exec and the suppression of SIGPIPE are
// set on a descriptor after it exists.
std::string_view Name()
{
    return "Mac OS X";
}

std::string ExecutablePath()
{
    uint32_t size = 0;
    // With no room given, this call only stores the size needed, terminator included.
    _NSGetExecutablePath(nullptr, &size);
    std::string buffer(size, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) {
        return {};
    }
    // Going through c_str() ends the string at the terminator, which the buffer counts as part of
    // its size.
    return buffer.c_str();
}

int OpenSocket(int domain, int type, int protocol)
{
    const int descriptor = socket(domain, type, protocol);
    if (descriptor != -1) {
        fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    }
    return descriptor;
}

int SuppressSigpipe(int socket)
{
    const int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof(on));
    // No flag is needed on the sends, as the option stays with the socket.
    return 0;
}

int EmptyReadRetries()
{
    return 7;
}

void CloseOnExecFrom(int first)
{
    for (int descriptor = first, end = getdtablesize(); descriptor < end; ++descriptor) {
        fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    }
}

bool KillWhenParentEnds()
{
    return true;
}

void TrimHeap()
{
    malloc_zone_pressure_relief(nullptr, 0);
}

} // namespace Platform
