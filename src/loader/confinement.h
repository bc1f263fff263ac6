// The steps that take everything from a process but its socket. Each throws std::system_error when it fails.
#pragma once

namespace Loader {

// Leaves the socket on `moduleSocket`, /dev/null on standard input and output, and standard error unless that is a
// terminal. Closes every other descriptor.
void ArrangeDescriptors(int inheritedSocket, int moduleSocket);

// Returns a close-on-exec descriptor of an executable copy of the file, which itself may lack the execute bit.
// The file must be a static x86-64 executable.
int CopyToExecutableMemory(const char* path);

// Replaces this process with `image`, in which all but a few harmless system calls fail with EPERM.
[[noreturn]] void ExecuteConfined(int image, char* const* arguments);

} // namespace Loader
