// A module's commands and cvars: its requests of majors 3 and 4, and the engine's calls back to it.
#include "vm/services/proxies.h"

#include "core/error.h"
#include "core/log/log.h"
#include "vm/messages/common.h"
#include "vm/vm_base.h"

namespace VM {

void CommonVMServices::ProxyCmd::Run(const Cmd::Args& args) const
{
    vm.SendMsg<RunCommandMsg>(args.EscapedArgs(0));
}

Cmd::CompletionResult CommonVMServices::ProxyCmd::Complete(int argNum, const Cmd::Args& args,
                                                           std::string_view prefix) const
{
    Cmd::CompletionResult candidates;
    vm.SendMsg<CompleteCommandMsg>(argNum, args.EscapedArgs(0), prefix, candidates);
    return candidates;
}

void CommonVMServices::HandleCommandSyscall(int minor, Util::Reader& reader, IPC::Channel& channel)
{
    switch (minor) {
    case COMMAND_ADD:
        return IPC::HandleMsg<AddCommandMsg>(channel, reader, std::bind_front(&CommonVMServices::AddCommand, this));
    case COMMAND_REMOVE:
        return IPC::HandleMsg<RemoveCommandMsg>(channel, reader,
                                                std::bind_front(&CommonVMServices::RemoveCommand, this));
    // Unlike a command's own output, a module's print and the commands it queues have a bound within one call.
    case COMMAND_PRINT:
        return IPC::HandleMsg<EnvPrintMsg>(channel, reader, [this](const std::string& text) {
            if (vm.Allowance().TakeLogLine(text.size())) {
                Cmd::GetEnvironment().Print(text);
            }
        });
    case COMMAND_EXECUTE_AFTER:
        return IPC::HandleMsg<EnvExecuteAfterMsg>(channel, reader, [this](const std::string& text, bool expandCvars) {
            if (vm.Allowance().TakeCommand(text.size())) {
                Cmd::ExecuteModuleTextAfter(text, expandCvars);
            }
        });
    default:
        Sys::Drop("Bad command syscall number '%d' for VM '%s'", minor, name);
    }
}

void CommonVMServices::AddCommand(const std::string& command, std::string description)
{
    if (Cmd::CommandExists(command)) {
        Log::Warn("VM '%s' tried to register command '%s' which is already registered", name, command);
    } else if (Cmd::AddCommand(command, *commandProxy, std::move(description))) {
        registeredCommands.insert(command);
    }
}

// A name leaves the set with its command: somebody else may register it next, and is then safe from this module.
void CommonVMServices::RemoveCommand(const std::string& command)
{
    if (registeredCommands.erase(command) != 0) {
        Cmd::RemoveCommand(command);
    }
}

void CommonVMServices::RemoveAllCommands()
{
    std::vector<std::string> commands;
    for (const auto& [command, record] : Cmd::GetCommandMap()) {
        if (record.command == commandProxy.get()) {
            commands.push_back(command);
        }
    }
    for (const std::string& command : commands) {
        Cmd::RemoveCommand(command);
    }
}

CommonVMServices::ProxyCvar::ProxyCvar(VMBase& vm, std::string name, int flags, std::string defaultValue)
    : CvarProxy(std::move(name), flags, std::move(defaultValue)), vm(vm)
{
}

CommonVMServices::ProxyCvar::~ProxyCvar()
{
    if (registered) {
        Cvar::Unregister(name);
    }
}

bool CommonVMServices::ProxyCvar::Register(std::string description)
{
    // The registry calls only a proxy that it has attached, so after a drop there is something to unregister.
    registered = true;
    registered = Cvar::RegisterForModule(this, name, std::move(description), flags, defaultValue);
    return registered;
}

Cvar::OnValueChangedResult CommonVMServices::ProxyCvar::OnValueChanged(std::string_view text)
{
    Cvar::OnValueChangedResult result{};
    vm.SendMsg<CvarChangedMsg>(name, text, result.success, result.description);
    return result;
}

void CommonVMServices::HandleCvarSyscall(int minor, Util::Reader& reader, IPC::Channel& channel)
{
    switch (minor) {
    case CVAR_REQUEST_REGISTER:
        return IPC::HandleMsg<RegisterCvarMsg>(channel, reader, std::bind_front(&CommonVMServices::RegisterCvar, this));
    case CVAR_REQUEST_GET:
        return IPC::HandleMsg<GetCvarMsg>(channel, reader, std::bind_front(&CommonVMServices::GetCvar, this));
    case CVAR_REQUEST_SET:
        return IPC::HandleMsg<SetCvarMsg>(channel, reader, Cvar::SetValue);
    case CVAR_REQUEST_ADD_FLAGS:
        return IPC::HandleMsg<AddCvarFlagsMsg>(channel, reader, [](const std::string& cvar, int flags, bool& found) {
            found = Cvar::AddFlags(cvar, flags);
        });
    default:
        Sys::Drop("Bad cvar syscall number '%d' for VM '%s'", minor, name);
    }
}

// Unlike any other cvar's value, a secret's is never a module's to read: it reads as the empty text, with one warning
// for the module's run.
void CommonVMServices::GetCvar(const std::string& cvar, std::string& value)
{
    const std::optional<int> flags = Cvar::GetFlags(cvar);
    if (flags && (*flags & Cvar::SECRET)) {
        if (!std::exchange(warnedOfSecret, true)) {
            Log::Warn("VM '%s' may not read the secret cvar '%s': it reads as empty", name, cvar);
        }
        value.clear();
        return;
    }
    value = Cvar::GetValue(cvar);
}

// Unlike a proxy kept whatever became of its registration, one that the registry refused (an engine's cvar, a name
// registered already, a default or a description past its bound) is dropped at once: the registry never attached it,
// and a module that asked again and again with a large default would else fill the engine's memory.
void CommonVMServices::RegisterCvar(std::string cvar, std::string description, int flags, std::string defaultValue)
{
    cvarProxies.push_back(std::make_unique<ProxyCvar>(vm, std::move(cvar), flags, std::move(defaultValue)));
    if (!cvarProxies.back()->Register(std::move(description))) {
        cvarProxies.pop_back();
    }
}

} // namespace VM
