// The ways to run a module as a child process. Each takes the module's end of the socket, which the engine no longer
// holds afterwards, returns the process id, and drops on failure.
#pragma once

#include "filesystem/file.h"
#include "vm/ipc/socket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VM {

constexpr int DEBUG_PORT = 4014;

// A sandboxed module writes its standard error into the loader's log in the home path itself, where the engine cannot
// count it against the disk's reserve, so the loader bounds the files of a module to this size (src/loader/
// confinement.h), of which its own messages at their most verbose take a few KiB.
constexpr uint64_t MAX_ERROR_LOG_SIZE = uint64_t{1} << 20;

// A sandboxed module from a package is copied into the home path, and the loader then holds all of it in memory for
// as long as the module runs, so a package that decides its size decides both. The stand-in game's modules take 2 MB
// each, and a game's module with much more code than that still takes a few dozen MB; the bound is 32 times the
// former and far from the 1 GB of any file.
constexpr uint64_t MAX_MODULE_SIZE = uint64_t{64} << 20;

struct SandboxOptions {
    bool fromPackages; // or else from the lib path
    bool debug;
    int loaderVerbosity;
};

// Runs NAME-x86_64.nexe under the loader, which confines it.
int CreateSandboxedVM(IPC::Socket moduleEnd, const std::string& name, const SandboxOptions& options);

// Runs NAME-native-exe with all the rights of the user; under gdbserver when debugging.
int CreateNativeVM(IPC::Socket moduleEnd, const std::string& name, bool debug);

// Executes arguments[0] in a session of its own, with an empty environment and no descriptors but the socket and
// standard error, which goes to `errorLog` if that is open.
// The child is killed when the calling thread ends, so only the main thread, which ends with the engine, may call it.
int InternalLoadModule(IPC::Socket moduleEnd, const std::vector<std::string>& arguments, const FS::File& errorLog);

// Kills the process unless it has ended, reaps it, and warns when it had failed by itself.
void StopModuleProcess(int processId);

// Opens a file of the home path for writing; on failure it warns and the result is not open.
FS::File OpenLogFile(const std::string& name);

} // namespace VM
