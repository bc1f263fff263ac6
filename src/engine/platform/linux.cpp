// The platform layer on Linux.

#include "platform/platform.h"

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {

// Implements the platform calls with Linux's own means: the /proc file system, flags given to the
// socket calls, close_range, prctl and malloc_trim.
std::string_view Name()
{
    return "Linux";
}

std::string ExecutablePath()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    // readlink cuts a long path without an error, so a result that fills the buffer may be
    // incomplete and counts as unknown.
    if (length <= 0 || static_cast<size_t>(length) == sizeof(path)) {
        return {};
    }
    // The length is needed because readlink writes no terminator.
    return std::string(path, length);
}

int OpenSocket(int domain, int type, int protocol)
{
    return socket(domain, type | SOCK_CLOEXEC, protocol);
}

int SuppressSigpipe(int)
{
    return MSG_NOSIGNAL;
}

int EmptyReadRetries()
{
    return 0;
}

void CloseOnExecFrom(int first)
{
    // Kernels before 5.11 cannot do it in one call.
    if (close_range(first, UINT_MAX, CLOSE_RANGE_CLOEXEC) == -1) {
        for (int descriptor = first, end = getdtablesize(); descriptor < end; ++descriptor) {
            // Numbers that are not open just fail with EBADF, which is harmless here.
            fcntl(descriptor, F_SETFD, FD_CLOEXEC);
        }
    }
}

bool KillWhenParentEnds()
{
    return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0;
}

void TrimHeap()
{
    malloc_trim(0);
}

} // namespace Platform
