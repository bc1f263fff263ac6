// A module that runs as a library on a thread of the engine, which is the easiest kind to debug and profile.
#pragma once

#include "vm/vm_base.h"

#include <future>
#include <memory>
#include <string>
#include <thread>

namespace VM {

class VMBase::InProcessInfo {
public:
    // Loads the library and starts a thread in its `vmMain`, which takes the socket over. Drops on failure.
    InProcessInfo(IPC::Socket moduleEnd, std::string libraryPath);

    // Close the engine's end of the socket first. A thread that has not ended 500 ms later is abandoned.
    ~InProcessInfo();

private:
    struct LibraryCloser {
        void operator()(void* handle) const;
    };

    std::unique_ptr<void, LibraryCloser> library;
    std::future<void> finished;
    std::thread thread;
};

// Runs NAME-native-dll.so from the lib path.
std::unique_ptr<VMBase::InProcessInfo> CreateInProcessNativeVM(IPC::Socket moduleEnd, const std::string& name);

} // namespace VM
