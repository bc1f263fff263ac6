// The services that every game module gets: majors 1 to 6 of its requests.
#pragma once

#include "vm/ipc/channel.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace VM {

class VMBase;

// The tags that keep the modules' file handles apart from each other and from the engine's.
constexpr int FILE_OWNER_CGAME = 2;
constexpr int FILE_OWNER_SGAME = 3;

// One per running module: its host makes it before Create and destroys it after Free. Destruction takes back all that
// the module left in the engine (file handles, commands, cvars).
class CommonVMServices {
public:
    // `name` is "SGame" or "CGame"; `commandFlags` are the Cmd::Flags of the module's commands.
    CommonVMServices(std::string name, int fileOwner, VMBase& vm, uint32_t commandFlags);
    ~CommonVMServices();

    // Serves one request. A bad one is a drop.
    void Syscall(int major, int minor, Util::Reader reader, IPC::Channel& channel);

private:
    class ProxyCmd;
    class ProxyCvar;

    void HandleCommonLegacySyscall(int minor, Util::Reader& reader, IPC::Channel& channel);
    void HandleMiscSyscall(int minor, Util::Reader& reader, IPC::Channel& channel);
    void HandleCommandSyscall(int minor, Util::Reader& reader, IPC::Channel& channel);
    void HandleCvarSyscall(int minor, Util::Reader& reader, IPC::Channel& channel);
    void HandleLogSyscall(int minor, Util::Reader& reader, IPC::Channel& channel);

    void AddCommand(const std::string& command, std::string description);
    void RemoveCommand(const std::string& command);
    void RemoveAllCommands();
    void RegisterCvar(std::string cvar, std::string description, int flags, std::string defaultValue);
    void GetCvar(const std::string& cvar, std::string& value);

    std::string name;
    int fileOwner;
    VMBase& vm;
    std::unique_ptr<ProxyCmd> commandProxy;
    std::unordered_set<std::string> registeredCommands;
    std::vector<std::unique_ptr<ProxyCvar>> cvarProxies;
    bool warnedOfSecret = false;
};

} // namespace VM
