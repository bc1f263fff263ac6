// Ties the module's life to the engine's.
#pragma once

#include <sys/types.h>

namespace Loader {

// Has the system kill this process when the thread of `parent` that started it ends, which includes every way the
// parent can end. Must come before the system-call filter, which refuses the call, and the module cannot undo it.
// Throws std::runtime_error when `parent` has ended already, and std::system_error when the call fails.
void EndWithParent(pid_t parent);

} // namespace Loader
