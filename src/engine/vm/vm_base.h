// The base of every game-module host: it starts and stops the module and carries the calls to it. Main thread only.
#pragma once

#include "core/cvar/cvar.h"
#include "filesystem/file.h"
#include "vm/ipc/channel.h"

#include <memory>
#include <string>

namespace VM {

// The values of the cvar "vm.NAME.type".
enum vmType_t {
    TYPE_NACL = 0,         // NAME-x86_64.nexe from the loaded packages, sandboxed
    TYPE_NACL_LIBPATH = 1, // NAME-x86_64.nexe from the lib path, sandboxed
    TYPE_NATIVE_EXE = 2,   // NAME-native-exe from the lib path, as a child process
    TYPE_NATIVE_DLL = 3,   // NAME-native-dll.so from the lib path, on a thread of the engine
};

// A module's settings, the cvars "vm.NAME.*".
struct VMParams {
    VMParams(const std::string& name, int typeCvarFlags);

    Cvar::Cvar<bool> logSyscalls;
    Cvar::Range<Cvar::Cvar<int>> type;
    Cvar::Cvar<bool> debug;
    Cvar::Range<Cvar::Cvar<int>> debugLoader;
};

// The object registers its cvars for good, so a host must live as long as the program.
class VMBase : private IPC::RequestHandler {
public:
    class InProcessInfo;

    VMBase(std::string name, int typeCvarFlags);
    virtual ~VMBase();

    // Frees the previous module, starts a new one and returns the ABI version it announces. After a drop no module
    // is running.
    uint32_t Create();

    // Stops the module, whatever state it is in. Never drops; does nothing without a module.
    void Free();

    // True from Create to Free, even when the module has died meanwhile.
    bool IsRunning() const { return processId != NO_PROCESS || inProcess; }

    // Calls the module and serves its requests until it answers. Pass the arguments of Msg, then a variable for each
    // value of its reply. A module process that fails, or stays silent for 2 s, causes a drop.
    template <typename Msg, typename... Arguments>
    void SendMsg(Arguments&&... arguments)
    {
        LogMessage(false, true, Msg::id);
        IPC::detail::SendMsg<Msg>(rootChannel, *this, std::forward<Arguments>(arguments)...);
        LogMessage(false, false, Msg::id);
    }

protected:
    // Serves one request of the module, usually with IPC::HandleMsg. `reader` is positioned after the id.
    virtual void Syscall(uint32_t id, Util::Reader reader, IPC::Channel& channel) = 0;

private:
    static constexpr int NO_PROCESS = -1;

    void HandleRequest(uint32_t id, Util::Reader reader) final;
    void LogMessage(bool moduleToEngine, bool start, uint32_t id);
    void Launch();
    void AskToExit();

    int processId = NO_PROCESS;
    std::unique_ptr<InProcessInfo> inProcess;
    IPC::Channel rootChannel;
    std::string name;
    vmType_t type = TYPE_NACL;
    VMParams params;
    FS::File syscallLog;
};

} // namespace VM
