// The sandbox loader: confines its own process, then becomes a game module, which is a static Linux executable.
// It never forks, because the engine stops a module by the process id that it started.
#include "confinement.h"
#include "lifetime.h"
#include "options.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace Loader {
namespace {

[[noreturn]] void BecomeModule(const Options& options)
{
    const char* const path = options.moduleArguments.front();
    ArrangeDescriptors(options.inheritedSocket, options.moduleSocket);
    const int image = CopyToExecutableMemory(path);

    if (options.verbosity > 0) {
        std::fprintf(stderr, "nacl_loader: running %s confined, its socket on descriptor %d\n", path,
                     options.moduleSocket);
    }
    if (options.debug) {
        std::fprintf(stderr, "nacl_loader: there is no debug stub; attach a debugger to process %d\n", getpid());
    }

    ExecuteConfined(image, options.moduleArguments.data());
}

} // namespace
} // namespace Loader

int main(int argc, char** argv)
{
    const pid_t engine = getppid();
    try {
        Loader::EndWithParent(engine);
        const std::span<char*> arguments(argv, static_cast<size_t>(argc));
        Loader::BecomeModule(Loader::ParseOptions(arguments.subspan(arguments.empty() ? 0 : 1)));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "nacl_loader: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
