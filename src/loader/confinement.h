// The steps that take everything from a process but its socket. Each throws std::system_error when it fails.
#pragma once

namespace Loader {

// Leaves the socket on `moduleSocket`, /dev/null on standard input and output, and standard error unless that is a
// terminal. Closes every other descriptor.
void ArrangeDescriptors(int inheritedSocket, int moduleSocket);

// Returns a close-on-exec descriptor of an executable copy of the file, which itself may lack the execute bit.
int CopyToExecutableMemory(const char* path);

// From here on, in this process and in whatever it executes, all but a few harmless system calls fail with EPERM.
void InstallSyscallFilter();

} // namespace Loader
