// The entry point of a module that runs as a process. Its one argument is the descriptor of its socket.
#include "core/text/strings.h"
#include "module/module.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const std::optional<int> socket = argc == 2 ? Str::ParseInt(argv[1]) : std::nullopt;
    if (!socket) {
        std::fputs("This is a game module, which only the engine can start.\n", stderr);
        return EXIT_FAILURE;
    }
    Module::Run(*socket);

    // The engine kills the process any moment now, so nothing may depend on destructors.
    std::_Exit(EXIT_SUCCESS);
}
