// The command registry, and running and completing one command line.
#include "core/command/command.h"

#include "core/command/internal.h"
#include "core/immortal.h"
#include "core/log/log.h"
#include "core/scope_guard.h"

#include <algorithm>

namespace Cmd {
namespace {

// Unlike a command line that expansion may grow without end, one command's text after its "$cvar$" references are
// expanded has at most this many bytes, or it does not run: a player's line that names a few long cvars, a script kept
// in a cvar of some 2 kB, comes to a few kB, and four values at the largest size that a cvar holds fit. A package's
// script that doubles a cvar at each line stops here, where it would otherwise reach gigabytes in 30 lines.
constexpr size_t MAX_EXPANDED_COMMAND_BYTES = 64 << 10;

// The commands that the modules of a game register: the stand-in game's some 150 together. Unlike a registry that a
// module fills without end, one name after the other, past this one is refused.
constexpr int MAX_MODULE_COMMANDS = 4096;

// The description of a command that a module registers, or that it gives one of its own: the stand-in game's longest
// has some 100 bytes. Unlike a description of any size, which a module could grow the engine with by hundreds of
// megabytes, a longer one is refused, as is a cvar's default of more than a cvar's value may hold.
constexpr size_t MAX_MODULE_DESCRIPTION_BYTES = 16 << 10;

// What a notice shows of a package's or a module's text: enough to recognise it, however long the text is.
constexpr size_t SHOWN_TEXT_LENGTH = 120;

// The bits that mark a byte inside a UTF-8 character, after its first byte.
constexpr unsigned char UTF8_TRAIL_MASK = 0xC0;
constexpr unsigned char UTF8_TRAIL_BITS = 0x80;

// The notices that foreign text may cause in one engine frame. A package's start-up script with a few mistakes causes a
// handful, and a module that registers its names a few more; past this, some 4 kB of notices a frame, a script or a
// module that floods the log with its own text through the engine's notices is left out until the next frame.
constexpr int MAX_FOREIGN_NOTICES_PER_FRAME = 32;

struct State {
    Log::Logger commandLog{"common.commands"};
    DefaultEnvironment defaultEnv;
    Environment* storedEnvironment = &defaultEnv;
    Args currentArgs;
    std::function<void(const Args&)> onUnhandledCommand;
};

// Plain counts, which the registrations of static objects may use before the state exists.
int moduleCommands = 0;
int foreignNotices = 0; // in this engine frame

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

// Unlike a "$name$" that expands whoever runs the command, a secret (Cvar::SECRET, such as the remote console's
// password) expands only at the player's hand, and only into a command of the engine's: not for a package, a module,
// the remote console or a server, and not into a module's command, which would hand it to the module, nor into an
// alias, which passes its arguments on to whatever its text runs, nor into a line that goes to the server.
bool MayReadSecret(const Args& expanded)
{
    if (!RunningPlayerCommand() || expanded.Argc() == 0) {
        return RunningPlayerCommand();
    }
    const auto found = Commands().find(expanded.Argv(0));
    return found != Commands().end() && !found->second.byModule && found->second.command->flags != ALIAS;
}

} // namespace

bool IsValidCommandName(std::string_view name)
{
    const bool isButton = name.starts_with('+') || name.starts_with('-');
    return !name.empty() && name.size() <= MAX_NAME_BYTES &&
           std::all_of(name.begin() + isButton, name.end(), Str::IsNameChar);
}

std::string ShownText(std::string_view text)
{
    if (text.size() <= SHOWN_TEXT_LENGTH) {
        return std::string(text);
    }
    // Cut where a character begins, not inside one: the log would otherwise carry broken UTF-8.
    size_t end = SHOWN_TEXT_LENGTH;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & UTF8_TRAIL_MASK) == UTF8_TRAIL_BITS) {
        end--;
    }
    return std::string(text.substr(0, end)) + "…";
}

bool MayNotice()
{
    if (!RunningForeignCommand()) {
        return true;
    }
    if (++foreignNotices <= MAX_FOREIGN_NOTICES_PER_FRAME) {
        return true;
    }
    if (foreignNotices == MAX_FOREIGN_NOTICES_PER_FRAME + 1) {
        Log::Warn("More than %d notices of a package's or a module's text in this frame: the rest are left out",
                  MAX_FOREIGN_NOTICES_PER_FRAME);
    }
    return false;
}

void StartNoticeFrame()
{
    foreignNotices = 0;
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
        if (MayNotice()) {
            GetState().commandLog.Warn("Cmd::AddCommand: Invalid command name '%s'", ShownText(name));
        }
        return false;
    }
    // Unlike an alias that only a package's script brings into being, one that a module's text defines is taken back
    // too: its text runs as the module's, under a name that the engine may need.
    const bool byForeignText = command.flags == ALIAS  ? RunningForeignCommand()
                               : command.flags == CVAR ? RunningPackageScript()
                                                       : false;
    const bool byModule = RunningCommandOwner().module && command.flags != ALIAS && command.flags != CVAR;
    if (byModule && moduleCommands >= MAX_MODULE_COMMANDS) {
        if (MayNotice()) {
            Log::Warn("Not registering the command %s for a module: modules may register only %d commands",
                      ShownText(name), MAX_MODULE_COMMANDS);
        }
        return false;
    }
    if (byModule && description.size() > MAX_MODULE_DESCRIPTION_BYTES) {
        if (MayNotice()) {
            Log::Warn(
                "Not registering the command %s for a module: a description may have only %d bytes, and it has %d",
                ShownText(name), MAX_MODULE_DESCRIPTION_BYTES, description.size());
        }
        return false;
    }
    if (!Commands()
             .try_emplace(std::string(name), commandRecord_t{std::move(description), &command, byForeignText, byModule})
             .second) {
        if (MayNotice()) {
            GetState().commandLog.Warn("Cmd::AddCommand: %s already defined", ShownText(name));
        }
        return false;
    }
    moduleCommands += byModule;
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
    if (const auto found = Commands().find(name); found != Commands().end()) {
        moduleCommands -= found->second.byModule;
        Commands().erase(found);
    }
}

void ChangeDescription(std::string_view name, std::string description)
{
    const auto found = Commands().find(name);
    if (found == Commands().end()) {
        return;
    }
    if ((found->second.byModule || RunningCommandOwner().module) && description.size() > MAX_MODULE_DESCRIPTION_BYTES) {
        if (MayNotice()) {
            Log::Warn("Not changing the description of %s for a module: a description may have only %d bytes, and this "
                      "one has %d",
                      ShownText(name), MAX_MODULE_DESCRIPTION_BYTES, description.size());
        }
        return;
    }
    found->second.description = std::move(description);
}

bool CommandExists(std::string_view name)
{
    return FindCommand(name) != nullptr;
}

void ExecuteCommand(std::string_view text, bool expandCvars, Environment* env)
{
    State& state = GetState();
    state.commandLog.Debug("Execing command '%s'", ShownText(text));

    std::optional<Args> parsed;
    if (expandCvars) {
        const std::optional<Expansion> expanded = ExpandCvars(text, std::max(MAX_EXPANDED_COMMAND_BYTES, text.size()));
        if (!expanded) {
            if (MayNotice()) {
                Log::Warn("Not running '%s': its text with its cvars expanded would pass %d bytes", ShownText(text),
                          MAX_EXPANDED_COMMAND_BYTES);
            }
            return;
        }
        NoteExpandedBytes(expanded->text.size());
        parsed.emplace(expanded->text);
        if (!expanded->secret.empty() && !MayReadSecret(*parsed)) {
            if (MayNotice()) {
                Log::Warn("Not running '%s' for %s: it reads the secret %s, which only the player's own commands of "
                          "the engine may",
                          ShownText(text), DescribeOwner(RunningCommandOwner()), expanded->secret);
            }
            return;
        }
    } else {
        NoteExpandedBytes(text.size());
        parsed.emplace(text);
    }
    const Args& args = *parsed;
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
        NoteButtonCommand(args.Argv(0));
        const EngineWorkCommand engineWork(args.Argv(0));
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
