// The console commands that edit and show bindings.
#include "client/input/bind_commands.h"

#include "client/console/console.h"
#include "client/input/bindings.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/log/log.h"
#include "core/scope_guard.h"
#include "core/script/exec.h"
#include "core/text/utf8.h"

#include <SDL.h>

#include <algorithm>
#include <list>
#include <set>
#include <unordered_map>
#include <utility>

namespace Keyboard {
namespace {

constexpr std::array<std::string_view, MAX_BIND_TEAMS> teamName = {"default", "aliens", "humans", "spectators"};

// What a binding command that runs now changes: the player's and the engine's go into the file, and so does what a
// package's default.cfg binds before the player's own files; past them, what a package's script leads to, however
// late it runs, holds for this run only. What a module binds is saved, and stays the module's for this run.

// The text that all binding commands put aside until the window exists may hold, each counted with this much more for
// its keeping. A player's bindings file of a few hundred keys has some 20 kB; this is four scripts of the largest size
// that exec runs. Unlike commands put aside without end (a script of binds of long cvars took gigabytes), past it a
// command is refused with a warning.
constexpr size_t MAX_DEFERRED_BYTES = 16 << 20;
constexpr size_t DEFERRED_ENTRY_BYTES = 64;
// Unlike one bound in bytes for everyone, packages' and modules' commands have a room of their own, counted apart, and
// the player's (with the engine's and no one's) the rest: a package's default.cfg that filled it left no room for the
// player's own bindings file, which was then written again without them. A real package binds a few dozen keys; this
// is a quarter of the whole, 256 of the longest bindings.
constexpr size_t MAX_FOREIGN_DEFERRED_BYTES = MAX_DEFERRED_BYTES / 4;
constexpr size_t MAX_PLAYERS_DEFERRED_BYTES = MAX_DEFERRED_BYTES - MAX_FOREIGN_DEFERRED_BYTES;

// The player's file that the engine writes again from the bindings in force: when the start refused some of its lines,
// it is set aside before a fresh one is written, as one too large to run is.
constexpr std::string_view PLAYERS_BINDINGS_FILE = "keybindings.cfg";

// A command put aside keeps whose it was: it runs later outside the script that gave it. An attribution of a saved
// binding waits with them, in its place, so that it follows the command that bound the key.
struct Attribution {
    Key key;
    int team;
    Cmd::CommandOwner owner;
};

struct DeferredCommand {
    std::string text;
    Author author;
    std::optional<Attribution> attribution;
    bool foreign = false; // counted against MAX_FOREIGN_KEYS
};

using DeferredList = std::list<DeferredCommand>;

struct Deferred {
    DeferredList commands;
    // The waiting command that sets a key for a team, by its author and the key's name as given. Unlike every command
    // kept to run in its order, a later one of the same author and keeping takes its place at the end: it sets all that
    // the earlier one set, for the file and for this run, so one key bound again and again waits once.
    std::unordered_map<std::string, DeferredList::iterator> setting;
    size_t bytes = 0;        // of the commands that are not foreign
    size_t foreignBytes = 0; // of packages' and modules'
    int foreign = 0;
    // Once a start for each room, so that what others are refused never spends the player's warning.
    bool warned = false;
    bool foreignWarned = false;
};

Deferred deferredBindCommands;

// Whose the deferred command that runs now was, if one runs.
std::optional<Author> authorOfDeferredCommand;

// What a binding command sets, as far as it can tell before the key names can be read.
struct Slot {
    int team;
    std::string_view keyName;
};

std::string SlotKey(const Author& author, const Slot& slot)
{
    const Cmd::CommandOwner& owner = author.owner;
    return Str::Format("%d%d%d%d%d%d%d %d %d %s", owner.player, owner.package, owner.module, owner.remoteConsole,
                       owner.server, owner.engine, author.keep == Keep::SAVED, owner.downloaded, slot.team,
                       slot.keyName);
}

// The bytes that the room of the command's kind holds.
size_t& BytesOfRoom(bool foreign)
{
    return foreign ? deferredBindCommands.foreignBytes : deferredBindCommands.bytes;
}

size_t KeepingBytes(const DeferredCommand& command)
{
    return command.text.size() + DEFERRED_ENTRY_BYTES;
}

void Forget(DeferredList::iterator command)
{
    BytesOfRoom(command->foreign) -= KeepingBytes(*command);
    deferredBindCommands.foreign -= command->foreign;
    deferredBindCommands.commands.erase(command);
}

void WarnOnceFull(const Author& author, std::string_view why)
{
    bool& warned = author.owner.Foreign() ? deferredBindCommands.foreignWarned : deferredBindCommands.warned;
    if (!std::exchange(warned, true) && Cmd::MayNotice()) {
        Log::Warn("Not keeping binding commands of %s until the window exists: %s", Cmd::DescribeOwner(author.owner),
                  why);
    }
}

// What the engine writes there would leave out the player's lines that were refused.
void RefusePlayersFileIfRunning(const Author& author)
{
    if (author.owner.player && Str::IsIEqual(Cmd::RunningPlayersFile(), PLAYERS_BINDINGS_FILE)) {
        Cmd::MarkRefusedForItsSize(PLAYERS_BINDINGS_FILE);
    }
}

// True when the command fits in its room, in place of the one that it replaces, if any; else warns once.
bool Fits(const DeferredCommand& command, const Author& author, std::optional<DeferredList::iterator> replaced)
{
    const size_t freed = replaced ? KeepingBytes(**replaced) : 0;
    const size_t room = command.foreign ? MAX_FOREIGN_DEFERRED_BYTES : MAX_PLAYERS_DEFERRED_BYTES;
    if (BytesOfRoom(command.foreign) - freed + KeepingBytes(command) > room) {
        WarnOnceFull(author, command.foreign ? Str::Format("packages and modules may put aside only %d bytes", room)
                                             : Str::Format("they may hold only %d bytes, and %d of those are kept "
                                                           "for packages and modules",
                                                           MAX_DEFERRED_BYTES, MAX_FOREIGN_DEFERRED_BYTES));
        if (!command.foreign) {
            RefusePlayersFileIfRunning(author);
        }
        return false;
    }
    if (command.foreign && !(replaced && (*replaced)->foreign) && deferredBindCommands.foreign >= MAX_FOREIGN_KEYS) {
        WarnOnceFull(author, Str::Format("packages and modules may put aside only %d", MAX_FOREIGN_KEYS));
        return false;
    }
    return true;
}

// True when the command has been put aside for later, or refused there. A command that sets a key (`slot`) replaces
// the one of the same author that set it before.
bool DeferUntilVideoRuns(const Cmd::Args& args, std::optional<Slot> slot = std::nullopt)
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        return false;
    }
    const Author author = AuthorOfRunningCommand();
    DeferredCommand command{args.EscapedArgs(0), author, std::nullopt, author.owner.Foreign()};
    std::optional<DeferredList::iterator> replaced;
    std::string slotKey;
    if (slot) {
        slotKey = SlotKey(author, *slot);
        if (const auto found = deferredBindCommands.setting.find(slotKey);
            found != deferredBindCommands.setting.end()) {
            replaced = found->second;
        }
    }
    if (!Fits(command, author, replaced)) {
        return true;
    }
    if (replaced) {
        Forget(*replaced);
    }
    BytesOfRoom(command.foreign) += KeepingBytes(command);
    deferredBindCommands.foreign += command.foreign;
    deferredBindCommands.commands.push_back(std::move(command));
    if (slot) {
        deferredBindCommands.setting[slotKey] = std::prev(deferredBindCommands.commands.end());
    }
    return true;
}

Author AuthorOfThisCommand()
{
    return authorOfDeferredCommand.value_or(AuthorOfRunningCommand());
}

void CompleteTeamName(std::string_view prefix, Cmd::CompletionResult& candidates)
{
    for (const std::string_view name : teamName) {
        Cmd::AddToCompletion(candidates, prefix, {{std::string(name), ""}});
    }
}

// What a command's first arguments, "[<team>] <key>", name.
struct Target {
    int team = EVERY_TEAM;
    Key key;
};

// Prints what is wrong, if anything: a prefix of a name that a package or a module gave, as a notice that they cause.
std::optional<Target> ParseTarget(const Cmd::Args& args, bool hasTeam)
{
    Target target;
    if (hasTeam) {
        target.team = GetTeam(args.Argv(1));
        if (target.team == NO_TEAM) {
            if (Cmd::MayNotice()) {
                Cmd::Print("\"%s\" is not a valid team", Cmd::ShownText(args.Argv(1)));
            }
            return std::nullopt;
        }
    }
    const std::string& keyName = args.Argv(hasTeam ? 2 : 1);
    target.key = StringToKey(keyName);
    if (!target.key.IsBindable()) {
        if (Cmd::MayNotice()) {
            Cmd::Print("\"%s\" is not a recognized key", Cmd::ShownText(keyName));
        }
        return std::nullopt;
    }
    return target;
}

// For the commands that take a target and nothing else.
std::optional<Target> ParseSoleTarget(const Cmd::Args& args, std::string_view description)
{
    if (args.Argc() != 2 && args.Argc() != 3) {
        Cmd::PrintUsage(args, "[<team>] <key>", description);
        return std::nullopt;
    }
    return ParseTarget(args, args.Argc() == 3);
}

Cmd::CompletionResult CompleteSoleTarget(int argNum, const Cmd::Args& args, std::string_view prefix)
{
    Cmd::CompletionResult candidates;
    if (argNum == 1) {
        CompleteTeamName(prefix, candidates);
    }
    if (argNum == 1 || (argNum == 2 && GetTeam(args.Argv(1)) != NO_TEAM)) {
        CompleteKeyName(candidates, prefix);
    }
    return candidates;
}

// The key's name, with what it types where that is not what a US keyboard types.
std::string ExtraInfoKeyString(Key key)
{
    if (key.kind == Key::Kind::SCANCODE) {
        if (const int32_t typed = GetCharForScancode(key.id); typed != ScancodeToAscii(key.id)) {
            return Str::Format("%s (%s)", KeyToString(key), CharToString(typed));
        }
    }
    return KeyToString(key);
}

class BindCmd final : public Cmd::StaticCmd {
public:
    BindCmd(std::string_view name, std::string description, bool hasTeam)
        : StaticCmd(name, Cmd::KEY_BINDING, std::move(description)), hasTeam(hasTeam)
    {
    }

    void Run(const Cmd::Args& args) const override
    {
        if (!SDL_WasInit(SDL_INIT_VIDEO) && DeferSetting(args)) {
            return;
        }
        if (args.Argc() < CommandIndex()) {
            PrintUsage(args, hasTeam ? "<team> <key> [<command>]" : "<key> [<command>]", "attach a command to a key");
            return;
        }
        const std::optional<Target> target = ParseTarget(args, hasTeam);
        if (!target) {
            return;
        }
        if (args.Argc() == CommandIndex()) {
            ShowBind(target->key, target->team);
        } else {
            SetBinding(target->key, target->team, args.ConcatArgs(CommandIndex()), AuthorOfThisCommand());
        }
    }

    Cmd::CompletionResult Complete(int argNum, const Cmd::Args& args, std::string_view prefix) const override
    {
        if (argNum >= CommandIndex()) {
            return Cmd::CompleteArgument(args.From(CommandIndex()), argNum - CommandIndex());
        }
        Cmd::CompletionResult candidates;
        if (hasTeam && argNum == 1) {
            CompleteTeamName(prefix, candidates);
        } else {
            CompleteKeyName(candidates, prefix);
        }
        return candidates;
    }

private:
    // The argument at which the bound command starts.
    int CommandIndex() const { return hasTeam ? 3 : 2; }

    // A binding too long to keep is refused now, as SetBinding would refuse it then.
    bool DeferSetting(const Cmd::Args& args) const
    {
        if (args.Argc() <= CommandIndex()) {
            return DeferUntilVideoRuns(args);
        }
        const std::string& keyName = args.Argv(CommandIndex() - 1);
        if (const std::string text = args.ConcatArgs(CommandIndex()); text.size() > MAX_BINDING_BYTES) {
            if (Cmd::MayNotice()) {
                Log::Warn("Not binding %s: a binding may have only %d bytes, and this one has %d",
                          Cmd::ShownText(keyName), MAX_BINDING_BYTES, text.size());
            }
            return true;
        }
        const int team = hasTeam ? GetTeam(args.Argv(1)) : EVERY_TEAM;
        const bool validTeam = !hasTeam || team != NO_TEAM;
        return DeferUntilVideoRuns(args, validTeam ? std::optional<Slot>({team, keyName}) : std::nullopt);
    }

    static void ShowBind(Key key, int teamFilter)
    {
        bool shown = false;
        for (int team = BIND_TEAM_DEFAULT; team < MAX_BIND_TEAMS; team++) {
            const std::optional<std::string> binding = GetBinding(key, team, false);
            if (binding && (teamFilter == EVERY_TEAM || teamFilter == team)) {
                Print("%s [%s] → %s", ExtraInfoKeyString(key), teamName[team], Cmd_QuoteString(*binding));
                shown = true;
            }
        }
        if (!shown) {
            Print("%s is not bound", ExtraInfoKeyString(key));
        }
    }

    const bool hasTeam;
};

// Both wait with the binds: run at once, they would act before binds that a script gave ahead of them.
void Unbind(const Cmd::Args& args)
{
    const bool hasTeam = args.Argc() == 3;
    const int team = hasTeam ? GetTeam(args.Argv(1)) : EVERY_TEAM;
    const bool setsAKey = args.Argc() == 2 || (hasTeam && team != NO_TEAM);
    if (DeferUntilVideoRuns(args, setsAKey ? std::optional<Slot>({team, args.Argv(hasTeam ? 2 : 1)}) : std::nullopt)) {
        return;
    }
    if (const std::optional<Target> target = ParseSoleTarget(args, "remove commands from a key")) {
        SetBinding(target->key, target->team, "", AuthorOfThisCommand());
    }
}

void UnbindAll(const Cmd::Args& args)
{
    if (!DeferUntilVideoRuns(args)) {
        ClearAllBindings(AuthorOfThisCommand());
    }
}

// Those who asked for an editbind that is not the player's and were warned; a few kinds of owner and packages.
std::set<std::string, std::less<>> editBindRefusalsWarned;

void EditBind(const Cmd::Args& args)
{
    // Unlike an editbind that anyone may run, only the player's puts a binding into the console line: Enter runs the
    // line as the player's own, so a package's or a module's binding would become the player's, and each later press
    // would run it with the player's rights.
    if (!Cmd::RunningPlayerCommand()) {
        if (const std::string asker = Cmd::DescribeOwner(Cmd::RunningCommandOwner());
            editBindRefusalsWarned.insert(asker).second) {
            Log::Warn("Not putting a binding into the console line for %s: only the player's own editbind does", asker);
        }
        return;
    }
    const std::optional<Target> target = ParseSoleTarget(args, "");
    if (!target) {
        return;
    }
    const bool hasTeam = target->team != EVERY_TEAM;
    std::string line = hasTeam ? Str::Format("/teambind %s ", teamName[target->team]) : "/bind ";
    line += Cmd::Escape(KeyToString(target->key)) + " ";
    if (const auto binding = GetBinding(target->key, hasTeam ? target->team : BIND_TEAM_DEFAULT, false)) {
        line += Cmd::Escape(*binding);
    }
    cls.keyCatchers |= KEYCATCH_CONSOLE;
    g_consoleField.SetText(Str::UTF8To32(line));
}

void BindList(const Cmd::Args&)
{
    for (const auto& [key, state] : keys) {
        const bool hasTeamBinding = std::any_of(state.binding.begin() + BIND_TEAM_ALIENS, state.binding.end(),
                                                [](const auto& binding) { return binding.has_value(); });
        for (int team = BIND_TEAM_DEFAULT; team < MAX_BIND_TEAMS; team++) {
            if (!state.binding[team]) {
                continue;
            }
            if (hasTeamBinding) {
                Cmd::Print("%s [%s] → %s", ExtraInfoKeyString(key), teamName[team], *state.binding[team]);
            } else {
                Cmd::Print("%s → %s", ExtraInfoKeyString(key), *state.binding[team]);
            }
        }
    }
}

const BindCmd bindCmd("bind", "Set or view command to be executed when a key is pressed", false);
const BindCmd teamBindCmd("teambind", "Set key binding for a specific team", true);
const Cmd::FunctionCmd unbindCmd("unbind", Cmd::KEY_BINDING, "Removes a key binding", Unbind, CompleteSoleTarget);
const Cmd::FunctionCmd unbindAllCmd("unbindall", Cmd::KEY_BINDING, "Removes all key bindings", UnbindAll);
const Cmd::FunctionCmd editBindCmd("editbind", Cmd::KEY_BINDING, "Puts a key binding in the text field for editing",
                                   EditBind, CompleteSoleTarget);
const Cmd::FunctionCmd bindListCmd("bindlist", Cmd::KEY_BINDING, "Lists all key bindings", BindList);

} // namespace

int GetTeam(std::string_view name)
{
    if (std::all_of(name.begin(), name.end(), Str::IsDigit)) {
        const std::optional<int> number = Str::ParseInt(name);
        return number && *number < MAX_BIND_TEAMS ? *number : NO_TEAM;
    }
    for (int team = BIND_TEAM_DEFAULT; team < MAX_BIND_TEAMS; team++) {
        if (Str::IsIPrefix(name, teamName[team])) {
            return team;
        }
    }
    return NO_TEAM;
}

void RunDeferredBindCommands()
{
    const DeferredList commands = std::exchange(deferredBindCommands, {}).commands;
    for (const auto& [text, author, attribution, foreign] : commands) {
        if (attribution) {
            AttributeBinding(attribution->key, attribution->team, attribution->owner);
            continue;
        }
        authorOfDeferredCommand = author;
        const Util::ScopeGuard forget([] { authorOfDeferredCommand.reset(); });
        Cmd::ExecuteOwnedCommand(text, author.owner);
    }
}

bool RunningHeldBackBindCommandsOrHoldingThem()
{
    return authorOfDeferredCommand.has_value() || !SDL_WasInit(SDL_INIT_VIDEO);
}

bool HasDeferredBindCommands()
{
    return !deferredBindCommands.commands.empty();
}

bool DeferAttributionUntilVideoRuns(Key key, int team, Cmd::CommandOwner owner)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) || deferredBindCommands.commands.empty()) {
        return false;
    }
    deferredBindCommands.commands.push_back({"", {}, Attribution{key, team, owner}});
    return true;
}

} // namespace Keyboard
