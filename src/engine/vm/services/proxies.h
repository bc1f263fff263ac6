// The objects that stand in the engine's tables for a module's commands and cvars, and call the module when used.
#pragma once

#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "vm/services/common_services.h"

namespace VM {

// One object runs all the commands of a module.
class CommonVMServices::ProxyCmd final : public Cmd::CmdBase {
public:
    ProxyCmd(VMBase& vm, uint32_t flags) : CmdBase(flags), vm(vm) {}

    void Run(const Cmd::Args& args) const override;
    Cmd::CompletionResult Complete(int argNum, const Cmd::Args& args, std::string_view prefix) const override;

private:
    VMBase& vm;
};

class CommonVMServices::ProxyCvar final : public Cvar::CvarProxy {
public:
    ProxyCvar(VMBase& vm, std::string name, int flags, std::string defaultValue);
    ~ProxyCvar() override;

    // May call the module, and so drop; the proxy is attached all the same and must be kept. False when the registry
    // refused it, and so never attached it.
    bool Register(std::string description);

    Cvar::OnValueChangedResult OnValueChanged(std::string_view text) override;

private:
    VMBase& vm;
    bool registered = false;
};

} // namespace VM
