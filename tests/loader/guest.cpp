// Stands in for a module: says on descriptor 100 that it ran, and passes on what it can read from standard error.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

int main(int argc, char** argv)
{
    // Given a path after the socket's number, it tries to execute that.
    if (argc > 2) {
        char* const none[] = {nullptr};
        syscall(SYS_execveat, AT_FDCWD, argv[2], none, none, 0, 0L);
        return errno == EPERM && write(100, "refused", 7) == 7 ? 0 : 1;
    }

    constexpr int SOCKET = 100;
    char text[64] = "ran:";
    const ssize_t typed = read(STDERR_FILENO, text + 4, sizeof(text) - 4);
    return write(SOCKET, text, 4 + (typed > 0 ? typed : 0)) > 0 ? 0 : 2;
}
