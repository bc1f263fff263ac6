// The command registry, and running and completing one command line.
#include "core/command/command.h"

#include "core/command/internal.h"
#include "core/immortal.h"
#include "core/log/log.h"
#include "core/scope_guard.h"

#include <algorithm>

namespace Cmd {
namespace {

struct State {
    Log::Logger commandLog{"common.commands"};
    DefaultEnvironment defaultEnv;
    Environment* storedEnvironment = &defaultEnv;
    Args currentArgs;
    std::function<void(const Args&)> onUnhandledCommand;
};

State& GetState()
{
    return Util::Immortal<State>();
}

// The logger's cvar has to exist before any configuration is read.
const State& earlyState [[maybe_unused]] = GetState();

CommandMap& Commands()
{
    return Util::Immortal<CommandMap>();
}

const CmdBase* FindCommand(std::string_view name)
{
    const auto found = Commands().find(name);
    return found == Commands().end() ? nullptr : found->second.command;
}

} // namespace

bool IsValidCommandName(std::string_view name)
{
    const bool isButton = name.starts_with('+') || name.starts_with('-');
    return !name.empty() && std::all_of(name.begin() + isButton, name.end(), Str::IsNameChar);
}

void DefaultEnvironment::Print(std::string_view text)
{
    Log::Dispatch({std::string(text)});
}

void DefaultEnvironment::ExecuteAfter(std::string_view text, bool expandCvars)
{
    BufferCommandTextInternal(text, expandCvars, this, false);
}

Environment& GetEnvironment()
{
    return *GetState().storedEnvironment;
}

CompletionResult CmdBase::Complete(int, const Args&, std::string_view) const
{
    return {};
}

void CmdBase::OnNameTakenBack(std::string_view) const {}

void CmdBase::PrintUsage(const Args& args, std::string_view syntax, std::string_view description)
{
    if (description.empty()) {
        Print("%s: %s %s", "usage", args.Argv(0), syntax);
    } else {
        Print("%s: %s %s — %s", "usage", args.Argv(0), syntax, description);
    }
}

StaticCmd::StaticCmd(std::string_view name, uint32_t flags, std::string description) : CmdBase(flags)
{
    AddCommand(name, *this, std::move(description));
}

FunctionCmd::FunctionCmd(std::string_view name, uint32_t flags, std::string description, RunFunction run,
                         CompleteFunction complete)
    : StaticCmd(name, flags, std::move(description)), run(run), complete(complete)
{
}

void FunctionCmd::Run(const Args& args) const
{
    run(args);
}

CompletionResult FunctionCmd::Complete(int argNum, const Args& args, std::string_view prefix) const
{
    return complete ? complete(argNum, args, prefix) : CompletionResult{};
}

const CommandMap& GetCommandMap()
{
    return Commands();
}

bool AddCommand(std::string_view name, const CmdBase& command, std::string description)
{
    if (!IsValidCommandName(name)) {
        GetState().commandLog.Warn("Cmd::AddCommand: Invalid command name '%s'", name);
        return false;
    }
    const bool byPackageScript = RunningPackageScript() && (command.flags == ALIAS || command.flags == CVAR);
    if (!Commands()
             .try_emplace(std::string(name), commandRecord_t{std::move(description), &command, byPackageScript})
             .second) {
        GetState().commandLog.Warn("Cmd::AddCommand: %s already defined", name);
        return false;
    }
    return true;
}

bool TakeNameBackFromPackageScript(std::string_view name)
{
    const auto found = Commands().find(name);
    if (found == Commands().end() || !found->second.takenByPackageScript) {
        return false;
    }
    const CmdBase& taker = *found->second.command;
    Commands().erase(found);
    Log::Warn("Can't override a builtin function with %s: the command %s takes its name back from a package's script",
              taker.flags == ALIAS ? "an alias" : "a cvar", name);
    taker.OnNameTakenBack(name);
    return true;
}

void RemoveCommand(std::string_view name)
{
    Commands().erase(std::string(name));
}

void ChangeDescription(std::string_view name, std::string description)
{
    if (const auto found = Commands().find(name); found != Commands().end()) {
        found->second.description = std::move(description);
    }
}

bool CommandExists(std::string_view name)
{
    return FindCommand(name) != nullptr;
}

void ExecuteCommand(std::string_view text, bool expandCvars, Environment* env)
{
    State& state = GetState();
    state.commandLog.Debug("Execing command '%s'", text);

    const Args args = expandCvars ? Args(ExpandCvars(text)) : Args(text);
    state.currentArgs = args;
    if (args.Argc() == 0) {
        return;
    }

    if (const CmdBase* command = FindCommand(args.Argv(0))) {
        // Whatever happens, no later command may print into an environment that is gone by then.
        const Util::ScopeGuard restore([&state] { state.storedEnvironment = &state.defaultEnv; });
        if (env) {
            state.storedEnvironment = env;
        }
        command->Run(args);
    } else if (state.onUnhandledCommand) {
        state.onUnhandledCommand(args);
    }
}

void SetUnhandledCommandHandler(std::function<void(const Args&)> handler)
{
    GetState().onUnhandledCommand = std::move(handler);
}

const Args& GetCurrentArgs()
{
    return GetState().currentArgs;
}

void SetCurrentArgs(Args args)
{
    GetState().currentArgs = std::move(args);
}

CompletionResult CompleteCommandNames(std::string_view prefix)
{
    CompletionResult candidates;
    for (const auto& [name, record] : Commands()) {
        if (Str::IsIPrefix(prefix, name)) {
            candidates.emplace_back(name, record.description);
        }
    }
    return candidates;
}

CompletionResult CompleteArgument(const Args& args, int argNum)
{
    GetState().commandLog.Debug("Completing argument %i of '%s'", argNum, args.ConcatArgs(0));
    if (args.Argc() == 0) {
        return {};
    }
    if (argNum <= 0) {
        return CompleteCommandNames(args.Argv(0));
    }
    const CmdBase* command = FindCommand(args.Argv(0));
    return command ? command->Complete(argNum, args, args.Argv(argNum)) : CompletionResult{};
}

} // namespace Cmd
