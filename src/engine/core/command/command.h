// Console commands: their registry, the command buffer and execution. Main thread only, except for buffering text.
#pragma once

#include "core/command/args.h"
#include "core/command/completion.h"
#include "core/text/format.h"
#include "core/text/strings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Cmd {

// Which listing commands show a command.
enum Flags : uint32_t {
    ALIAS = 0,
    BASE = 0x1,
    CVAR = 0x2,
    SYSTEM = 0x8,
    RENDERER = 0x10,
    AUDIO = 0x20,
    SGAME_VM = 0x40,
    CGAME_VM = 0x80,
    KEY_BINDING = 0x100,
    LEGACY = 0x80000000,
};

// Where a running command prints and queues follow-up text. When one dies, its waiting commands lose it.
class Environment {
public:
    virtual ~Environment();
    virtual void Print(std::string_view text) = 0;
    virtual void ExecuteAfter(std::string_view text, bool expandCvars) = 0;
};

// Prints to the log; follow-up text runs right after the current command, in this environment.
class DefaultEnvironment : public Environment {
public:
    void Print(std::string_view text) override;
    void ExecuteAfter(std::string_view text, bool expandCvars) override;
};

// The environment of the running command; the default one between commands.
Environment& GetEnvironment();

class CmdBase {
public:
    explicit constexpr CmdBase(uint32_t flags) : flags(flags) {}
    virtual ~CmdBase() = default;

    virtual void Run(const Args& args) const = 0;
    virtual CompletionResult Complete(int argNum, const Args& args, std::string_view prefix) const;

    // The name that a package's script gave this command is an engine command's again.
    virtual void OnNameTakenBack(std::string_view name) const;

    template <typename... Values>
    static void Print(std::string_view format, const Values&... values)
    {
        GetEnvironment().Print(Str::Format(format, values...));
    }

    static void PrintUsage(const Args& args, std::string_view syntax, std::string_view description = "");

    const uint32_t flags;
};

// A command that registers itself; objects of it are statics.
class StaticCmd : public CmdBase {
public:
    StaticCmd(std::string_view name, uint32_t flags, std::string description);
};

// A static command made of functions, for those that keep no state of their own:
//     const Cmd::FunctionCmd echoCmd("echo", Cmd::BASE, "prints its arguments", Echo);
class FunctionCmd final : public StaticCmd {
public:
    using RunFunction = void (*)(const Args& args);
    using CompleteFunction = CompletionResult (*)(int argNum, const Args& args, std::string_view prefix);

    FunctionCmd(std::string_view name, uint32_t flags, std::string description, RunFunction run,
                CompleteFunction complete = nullptr);

    void Run(const Args& args) const override;
    CompletionResult Complete(int argNum, const Args& args, std::string_view prefix) const override;

private:
    RunFunction run;
    CompleteFunction complete;
};

// For command bodies that are free functions.
template <typename... Values>
void Print(std::string_view format, const Values&... values)
{
    CmdBase::Print(format, values...);
}

inline void PrintUsage(const Args& args, std::string_view syntax, std::string_view description = "")
{
    CmdBase::PrintUsage(args, syntax, description);
}

// The registry. It does not own the commands, and names ignore case.

// The longest name of a command, an alias or a cvar. The engine's longest has some 40 bytes, and a player's alias or
// setting hardly more; unlike names of any size, which a package could use to fill memory one name at a time, longer
// ones are invalid.
constexpr size_t MAX_NAME_BYTES = 256;

struct commandRecord_t {
    std::string description;
    const CmdBase* command;
    // An alias that a package's script or a module's text defined, or a cvar that a package's script created.
    bool takenByPackageScript = false;
    bool byModule = false; // a command that a module's request registered
};
using CommandMap = Str::IMap<commandRecord_t>;
const CommandMap& GetCommandMap();

// False, with a warning, when the name is invalid or taken. An engine command registered later takes back the name of
// an alias or a cvar that a package's script brings into being this way.
bool AddCommand(std::string_view name, const CmdBase& command, std::string description);
void RemoveCommand(std::string_view name);
void ChangeDescription(std::string_view name, std::string description);
bool CommandExists(std::string_view name);

// The buffer. Text is cut into commands now; "$cvar$" is expanded, if asked for, as each one runs.

void BufferCommandTextInternal(std::string_view text, bool expandCvars, Environment* env, bool atEnd);
void BufferCommandText(std::string_view text, bool expandCvars = false, Environment* env = nullptr);

// Goes to the front, but behind earlier terminal lines that have not run yet.
void BufferTerminalLine(std::string_view text, bool expandCvars);

// Appends commands that the player gave this start: those of its command line, those another start forwards and
// the lines typed in the console or the terminal's field, which expand cvars.
void BufferPlayerCommands(std::string_view text, bool expandCvars = false);

// True while the running command came from the player: a line typed in the console or the terminal, a command of
// the command line or one that another start forwards, the window's close, or a follow-up that such a command queued
// in front (a script it ran, an alias, a vstr), and so on down, and what such a command delayed, once due. Nothing
// else is: not what is appended to the buffer, even while a player's command runs (the start's own scripts, a
// module's console commands), not what is queued between commands (a key's binding), and not what a module sends as a
// follow-up.
bool RunningPlayerCommand();

// Whose a command is, for what it puts off or leaves behind: a command that it delays is as much the player's, or a
// package's, once it is due.
struct CommandOwner {
    bool player = false;
    bool package = false;
    // A game module's text or request, and all that it leads to (what it queues, delays or defines). A module's text
    // that answers a package's command is the package's as well.
    bool module = false;

    bool Foreign() const { return package || module; }
};

// Who asked, for warnings: "the player", "a package's script", "a module", "a module, for a package's script" or
// "no one".
std::string DescribeOwner(CommandOwner owner);

// Of the running command; no one's between commands.
CommandOwner RunningCommandOwner();

// Appends commands that belong to `owner`; queued by a running command, they follow it up.
void BufferOwnedCommandText(std::string_view text, bool expandCvars, CommandOwner owner);

// The same in front of the buffer, for a key's binding, which runs as whose the binding is.
void BufferOwnedCommandTextInFront(std::string_view text, bool expandCvars, CommandOwner owner);

// True while the running command came from a package's script: the text that "preset" read from a package, unless a
// player's command ran it, and whatever that text queued, in front or at the end, or delayed. A module's text that
// answers such a command is the package's too.
bool RunningPackageScript();

// True while what runs is not the player's to decide: a package's script, a module's text or request, or what either
// led to, a binding whose owner is such. False for the player's commands, the player's own files as the start runs
// them, the engine's own work and the command line's "-set".
bool RunningForeignCommand();

// While one lives, the running command, or between commands a fresh origin, counts as a module's: the commands that
// the module queues and the cvars that it sets are the module's. Main thread only; scopes nest.
class ModuleRequestScope {
public:
    ModuleRequestScope();
    ~ModuleRequestScope();
    ModuleRequestScope(const ModuleRequestScope&) = delete;
    ModuleRequestScope& operator=(const ModuleRequestScope&) = delete;

private:
    bool installedOrigin;
    bool wasFromPlayer;
    bool wasFromModule;
};

// While one lives, what runs is the engine's own work, whatever command or module request it serves: for what the
// engine decides itself, such as the cvars that a server's system info may set, which the client takes in while it
// answers a module's request. Main thread only; scopes nest.
class EngineWorkScope {
public:
    EngineWorkScope();
    ~EngineWorkScope();
    EngineWorkScope(const EngineWorkScope&) = delete;
    EngineWorkScope& operator=(const EngineWorkScope&) = delete;

private:
    bool installedOrigin;
    CommandOwner was;
};

// From when the commands queued so far have run (the start's own configuration files begin), what a package's
// script changes holds for this run only: the player's files keep what the player had.
void BufferPlayerConfigurationBoundary();

// True while a change made now belongs to a package's script past that boundary.
bool ChangeHoldsForThisRunOnly();

// Runs one command now, as the player's: for what the player does to the program outside the console.
void ExecutePlayerCommand(std::string_view text);

// Runs a module's text right after the running command, in its environment and chain, as commands that are never
// the player's: a module's text is the package's, whoever ran the command that it answers.
void ExecuteModuleTextAfter(std::string_view text, bool expandCvars);

// Runs commands until the buffer is empty. After a drop the rest stays queued.
void ExecuteCommandBuffer();

// Runs one command now. With a null `env` it prints where the calling command does.
void ExecuteCommand(std::string_view text, bool expandCvars = false, Environment* env = nullptr);

// Notices that carry a package's or a module's text (a name, a value, a command) show at most a prefix of it.
std::string ShownText(std::string_view text);

// Whether a notice may be shown now. While foreign text runs (RunningForeignCommand) such notices are counted in each
// engine frame, and past a bound they are left out, with one warning in the frame; the player's own are never.
bool MayNotice();

// Decides about commands that the registry lacks.
void SetUnhandledCommandHandler(std::function<void(const Args&)> handler);

// The arguments of the command run last, which the legacy accessors read.
const Args& GetCurrentArgs();
void SetCurrentArgs(Args args);

CompletionResult CompleteCommandNames(std::string_view prefix);
CompletionResult CompleteArgument(const Args& args, int argNum);

} // namespace Cmd
