// Stands in for a module: says on descriptor 100 that it ran, and passes on what it can read from standard error.
#include <unistd.h>

int main()
{
    constexpr int SOCKET = 100;
    char text[64] = "ran:";
    const ssize_t typed = read(STDERR_FILENO, text + 4, sizeof(text) - 4);
    return write(SOCKET, text, 4 + (typed > 0 ? typed : 0)) > 0 ? 0 : 2;
}
