// Makes the loader, and the module it becomes, end with the engine, also when the engine is killed: a module that
// never reads its socket would not notice that the other end has closed.
#include "lifetime.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <system_error>

namespace Loader {

void EndWithParent(pid_t parent)
{
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) == -1) {
        throw std::system_error(errno, std::generic_category(), "cannot tie the module to the engine");
    }
    // A parent that ended before the call sent no signal, and its children have another parent now. The setting
    // survives exec, so the engine's own, made before it, covers the time up to `parent` being read.
    if (getppid() != parent) {
        throw std::runtime_error("the engine has ended");
    }
}

} // namespace Loader
