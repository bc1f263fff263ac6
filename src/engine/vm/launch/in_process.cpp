// Loads a module library, runs its thread and sees both off.
#include "vm/launch/in_process.h"

#include "core/error.h"
#include "core/log/log.h"
#include "filesystem/path.h"
#include "filesystem/roots.h"

#include <dlfcn.h>

namespace VM {
namespace {

using EntryPoint = void (*)(int socket);

constexpr std::chrono::milliseconds EXIT_PATIENCE{500};

} // namespace

VMBase::InProcessInfo::InProcessInfo(IPC::Socket moduleEnd, std::string libraryPath)
{
    // A bare name would be searched for among the system's libraries.
    if (libraryPath.find('/') == std::string::npos) {
        libraryPath = "./" + libraryPath;
    }
    library.reset(dlopen(libraryPath.c_str(), RTLD_NOW));
    if (!library) {
        Sys::Drop("VM: Failed to load shared library VM %s: %s", libraryPath, dlerror());
    }
    const auto vmMain = reinterpret_cast<EntryPoint>(dlsym(library.get(), "vmMain"));
    if (!vmMain) {
        Sys::Drop("VM: Could not find vmMain function in %s: %s", libraryPath, dlerror());
    }

    // The thread shares nothing with this object but the promise's state, so it can outlive it.
    std::promise<void> ending;
    finished = ending.get_future();
    try {
        thread = std::thread([vmMain, socket = std::move(moduleEnd), ending = std::move(ending)]() mutable {
            vmMain(socket.ReleaseHandle());
            ending.set_value();
        });
    } catch (const std::system_error& error) {
        Sys::Drop("VM: Could not create thread for VM: %s", error.what());
    }
}

VMBase::InProcessInfo::~InProcessInfo()
{
    if (finished.wait_for(EXIT_PATIENCE) == std::future_status::ready) {
        Log::Notice("Waiting for the VM thread...");
        thread.join();
    } else {
        Log::Notice("The VM thread doesn't seem to stop, detaching it (bad things WILL ensue)");
        thread.detach();
        static_cast<void>(library.release()); // the thread still runs its code
    }
}

void VMBase::InProcessInfo::LibraryCloser::operator()(void* handle) const
{
    dlclose(handle);
}

std::unique_ptr<VMBase::InProcessInfo> CreateInProcessNativeVM(IPC::Socket moduleEnd, const std::string& name)
{
    const std::string path = FS::Path::Build(FS::libPath, name + "-native-dll.so");
    Log::Notice("Loading VM module %s...", path);
    return std::make_unique<VMBase::InProcessInfo>(std::move(moduleEnd), path);
}

} // namespace VM
