// The few calls that differ between Linux and macOS. Each system implements them in a file of its own.

#pragma once

#include <string>
#include <string_view>

namespace Platform {

// The system's name as players see it: "Linux" or "Mac OS X".
std::string_view Name();

// The path of the running executable; empty when the system does not tell.
std::string ExecutablePath();

// socket(2) for a descriptor that child processes do not inherit. Returns -1 with errno set on failure.
int OpenSocket(int domain, int type, int protocol);

// Makes a write to a socket whose peer has gone fail with EPIPE instead of raising SIGPIPE. One system wants this said
// per socket and the other per call, so pass the result as flags to every send on the socket.
int SuppressSigpipe(int socket);

// How many more times a read from a stream socket that returns nothing is made before the peer counts as gone. One
// system now and then returns nothing from a socket whose peer is still there.
int EmptyReadRetries();

// Marks every descriptor from `first` on as close-on-exec. Safe to call between vfork and exec.
void CloseOnExecFrom(int first);

// Has the system kill the calling process when the thread that created it ends, however it ends. The setting survives
// exec, and setting it is safe between vfork and exec. Returns false when the call fails. macOS has no such signal:
// there it does nothing and returns true, so a child that never looks at its parent outlives a parent that is killed.
bool KillWhenParentEnds();

// Returns the free pages of the heap to the system. Too slow for every frame.
void TrimHeap();

} // namespace Platform
