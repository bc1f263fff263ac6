// The steps that take everything from a process but its socket. Each throws std::system_error when it fails.
#pragma once

#include <sys/resource.h>

namespace Loader {

// A confined module can write to no file but its standard error, which the engine keeps in the home path unless told
// otherwise, so that is all this bounds: a module cannot fill the disk through it.
constexpr rlim_t MAX_FILE_SIZE = rlim_t{1} << 20;

// Leaves the socket on `moduleSocket`, /dev/null on standard input and output, and standard error unless that is a
// terminal. Closes every other descriptor.
void ArrangeDescriptors(int inheritedSocket, int moduleSocket);

// Returns a close-on-exec descriptor of an executable copy of the file, which itself may lack the execute bit.
// The file must be a static x86-64 executable.
int CopyToExecutableMemory(const char* path);

// Replaces this process with `image`, in which all but a few harmless system calls fail with EPERM, and a write that
// would take a file past MAX_FILE_SIZE fails.
[[noreturn]] void ExecuteConfined(int image, char* const* arguments);

} // namespace Loader
