// Console commands: their registry, the command buffer and execution. Main thread only, except for buffering text.
#pragma once

#include "core/command/args.h"
#include "core/command/completion.h"
#include "core/text/format.h"
#include "core/text/strings.h"

#include <cstdint>
#include <functional>
#include <optional>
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

// Whether one command's text names a cvar that running it with expansion would put in place: by the rules of the
// expansion itself, so an escaped "$" or one within a block comment names none.
bool HasCvarReference(std::string_view text);

// Text that a running command queues in front follows it up as its own: the player's hand stays the player's there.
// Appended, it keeps only what is foreign about the running command, and is no longer the player's. Text queued
// between commands or by another thread carries no owner: it is no one's, and may do nothing that only the player may.
void BufferCommandTextInternal(std::string_view text, bool expandCvars, Environment* env, bool atEnd);
void BufferCommandText(std::string_view text, bool expandCvars = false, Environment* env = nullptr);

// Goes to the front, but behind earlier terminal lines that have not run yet.
void BufferTerminalLine(std::string_view text, bool expandCvars);

// The player's hand, named: these origins, and only these, run as the player's. Anything else that runs (a package's
// script, a module, the remote console, a server, a press of a binding that any of these set, a downloaded package's
// file that the player's "preset" runs, or what they led to) is not the player's, and neither is an origin that
// carries no owner.
enum class PlayerOrigin : uint8_t {
    TYPED,         // a line typed in the console or the terminal's field
    COMMAND_LINE,  // "-set", the early settings, "+" commands and a "connect" address
    FORWARDED,     // the commands that another start hands over
    WINDOW,        // the window's close
    SIGNAL,        // the player's signals
    PLAYERS_FILES, // the start's run of autogen.cfg, keybindings.cfg and autoexec.cfg, and teamconfig.cfg
    BINDING,       // a press of a binding that the player or the program's own packages set
};

// Appends commands that the player gave: those of the command line, those another start forwards, the lines typed in
// the console or the terminal's field, which expand cvars, and the player's own files.
void BufferPlayerCommands(std::string_view text, bool expandCvars = false, PlayerOrigin origin = PlayerOrigin::TYPED);

// Which of the player's origins the running command comes from; none unless RunningPlayerCommand.
std::optional<PlayerOrigin> RunningPlayerOrigin();

// A downloaded package, one in the home path's "pkg/", by its file's name as the start-up guard names it; none for the
// program's own packages in the lib path, and for text that no package wrote. What a downloaded package changes is
// recorded beside the player's files, so that deleting the package puts the player's settings back.
using PackageSource = uint16_t;
constexpr PackageSource NO_DOWNLOADED_PACKAGE = 0;

// The same file name gives the same source for the whole run.
PackageSource SourceOfDownloadedPackage(std::string_view fileName);
// The empty text for NO_DOWNLOADED_PACKAGE.
const std::string& DownloadedPackageFile(PackageSource source);

// Whose a command is, for what it may change and for what it puts off or leaves behind: a command that it delays, an
// alias that it defines, a binding that it sets and a cvar value that it puts in place stay its owner's. Every origin
// carries one; an origin that carries none (NoOne) may do nothing that only the player may.
struct CommandOwner {
    // The player's hand: the named origins of BufferPlayerCommands and ExecutePlayerCommand, the start's run of the
    // player's own files, a press of a binding that the player or the program's own packages set, and what these led
    // to. Never with any of the foreign owners below.
    bool player = false;
    bool package = false; // a package's script
    // A game module's text or request, and all that it leads to. A module's text that answers a package's command is
    // the package's as well.
    bool module = false;
    bool remoteConsole = false; // the remote console's operator, on the player's listen server
    bool server = false;        // a server's system info and commands
    bool engine = false;        // the engine's own work, in an EngineWorkScope
    // The downloaded package that the package's script, the module or the binding comes from.
    PackageSource downloaded = NO_DOWNLOADED_PACKAGE;

    // Counted against the bounds on what others create, and held to them.
    bool Foreign() const { return package || module || remoteConsole || server; }
    bool PlayersHand() const { return player && !Foreign() && !engine; }
    bool NoOne() const { return !player && !Foreign() && !engine; }

    bool operator==(const CommandOwner&) const = default;
};

// The player's hand: true while the running command is the player's (CommandOwner::PlayersHand). This is the gate of
// what only the player changes: the player-only settings and the player's files.
bool RunningPlayerCommand();

// True inside an EngineWorkScope: what the engine decides itself, whatever origin it serves.
bool RunningEngineWork();

// Who asked, for warnings such as "Not changing X for the remote console: only the player sets it": "the player", "a
// package's script", "a module", "a module, for a package's script", "the remote console", "a server", "the engine" or
// "no one"; a downloaded package is named with its file.
std::string DescribeOwner(CommandOwner owner);

// Of the running command; no one's between commands.
CommandOwner RunningCommandOwner();

// Appends commands that belong to `owner`; queued by a running command, they follow it up.
void BufferOwnedCommandText(std::string_view text, bool expandCvars, CommandOwner owner);

// The same in front of the buffer, for a key's binding, which runs as whose the binding is.
void BufferOwnedCommandTextInFront(std::string_view text, bool expandCvars, CommandOwner owner);

// True while the running command came from a package's script: the text that "preset" read from a package (unless the
// player's hand ran a file of the program's own packages), and whatever that text queued, in front or at the end, or
// delayed. A module's text that answers such a command is the package's too.
bool RunningPackageScript();

// True while what runs is foreign (CommandOwner::Foreign): a package's script, a module's text or request, the remote
// console, a server, or what these led to, a binding whose owner is such. It decides what counts against the bounds on
// others; what only the player may do asks RunningPlayerCommand instead.
bool RunningForeignCommand();

// While one lives, the running command, or between commands a fresh origin, runs as `owner`'s: what it queues, delays,
// defines, binds and sets is the owner's. Main thread only; scopes nest.
class OwnerScope {
public:
    explicit OwnerScope(CommandOwner owner);
    ~OwnerScope();
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    bool installedOrigin;
    CommandOwner was;
};

// While one lives, the running command, or between commands a fresh origin, is the player's, from `origin`: for what
// the player's hand does outside the command buffer, such as the command line's "-set". Main thread only; scopes nest.
class PlayerScope {
public:
    explicit PlayerScope(PlayerOrigin origin);
    ~PlayerScope();
    PlayerScope(const PlayerScope&) = delete;
    PlayerScope& operator=(const PlayerScope&) = delete;

private:
    OwnerScope owner;
    PlayerOrigin was;
};

// Runs one command now, as `owner`'s.
void ExecuteOwnedCommand(std::string_view text, CommandOwner owner, bool expandCvars = false);

// While one lives, the running command, or between commands a fresh origin, counts as a module's: the commands that
// the module queues and the cvars that it sets are the module's. Main thread only; scopes nest.
class ModuleRequestScope {
public:
    explicit ModuleRequestScope(PackageSource downloaded = NO_DOWNLOADED_PACKAGE);
    ~ModuleRequestScope();
    ModuleRequestScope(const ModuleRequestScope&) = delete;
    ModuleRequestScope& operator=(const ModuleRequestScope&) = delete;

private:
    bool installedOrigin;
    CommandOwner was;
};

// While one lives, what runs is the engine's own work, whatever command or module request it serves: for what the
// engine decides itself, such as its corrections of a setting that it cannot keep. What it queues meanwhile, in front
// or at the end, or puts off, is not its own work: the text may be anyone's. Main thread only; scopes nest.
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
// script changes holds for this run only: the player's files keep what the player had. A downloaded package's file
// that the player's hand ran is saved all the same, as the player's choices are.
void BufferPlayerConfigurationBoundary();

// True while a change made now belongs to a package's script past that boundary.
bool ChangeHoldsForThisRunOnly();

// Runs one command now, as the player's: for what the player does to the program outside the console.
void ExecutePlayerCommand(std::string_view text, PlayerOrigin origin = PlayerOrigin::WINDOW);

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
