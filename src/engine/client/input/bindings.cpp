// The bindings of the key table, the binding team, the console keys and the text of the bindings file.
#include "client/input/bindings.h"

#include "client/input/bind_commands.h"
#include "core/command/args.h"
#include "core/cvar/cvar.h"
#include "core/log/log.h"
#include "core/text/color.h"
#include "core/text/script_tokens.h"
#include "core/text/strings.h"

#include <algorithm>

bool bindingsModified = false;

namespace Keyboard {

BindTeam bindTeam = BIND_TEAM_SPECTATORS;

namespace {

Cvar::Modified<Cvar::Cvar<std::string>> cl_consoleKeys("cl_consoleKeys", "Keys to open or close the console",
                                                       Cvar::ARCHIVE, "hw:`");

int foreignKeys = 0; // entries that a package's or a module's binding created

SavedBindingAsker savedBindingAsker = nullptr;

std::vector<Key> ParseKeyList(const std::string& names)
{
    std::vector<Key> list;
    for (const char* cursor = names.c_str(); cursor;) {
        if (const Key key = StringToKey(COM_ParseExt(&cursor, true)); key.IsBindable()) {
            list.push_back(key);
        }
    }
    return list;
}

int TeamIndex(int team)
{
    return std::clamp<int>(team, BIND_TEAM_DEFAULT, BIND_TEAM_SPECTATORS);
}

void Assign(KeyBindings& bindings, BindingOwners& owners, int team, std::string_view text, Cmd::CommandOwner owner)
{
    if (team == EVERY_TEAM) {
        bindings = {};
        owners = {};
    }
    const int index = TeamIndex(team);
    bindings[index] = text.empty() ? std::nullopt : std::optional<std::string>(text);
    owners[index] = text.empty() ? Cmd::CommandOwner{} : owner;
}

// Unlike a binding that the file keeps whoever set it, the remote console's and a server's hold for this run only:
// what they bind is never the player's at a later start.
Keep KeepOf(const Author& author)
{
    return author.owner.remoteConsole || author.owner.server ? Keep::THIS_RUN_ONLY : author.keep;
}

std::string BindingLine(Key key, int team, std::string_view command)
{
    const std::string name = Cmd::Escape(KeyToString(key));
    return team == BIND_TEAM_DEFAULT ? Str::Format("bind       %s %s\n", name, Cmd::Escape(command))
                                     : Str::Format("teambind %d %s %s\n", team, name, Cmd::Escape(command));
}

// The saved bindings change as Assign changes them, team by team; each team's change that the asker refuses holds for
// this run only.
void AssignSaved(Key key, mvkey_t& state, int team, std::string_view text, Cmd::CommandOwner setter)
{
    const bool everyTeam = team == EVERY_TEAM;
    for (int slot = BIND_TEAM_DEFAULT; slot < MAX_BIND_TEAMS; slot++) {
        if (!everyTeam && slot != TeamIndex(team)) {
            continue;
        }
        const bool becomesEmpty = text.empty() || (everyTeam && slot != BIND_TEAM_DEFAULT);
        const std::optional<std::string> next = becomesEmpty ? std::nullopt : std::optional<std::string>(text);
        std::optional<std::string>& saved = state.savedBinding[slot];
        // A downloaded package's line that the player's hand binds again is the player's from then on: it is asked
        // about as a change is.
        const bool playerTakesPackagesLine =
            next && setter.PlayersHand() && state.savedSetter[slot].downloaded != Cmd::NO_DOWNLOADED_PACKAGE;
        if ((saved != next || playerTakesPackagesLine) && savedBindingAsker &&
            !savedBindingAsker({key, slot, setter, saved, next})) {
            continue;
        }
        saved = next;
        state.savedSetter[slot] = next ? setter : Cmd::CommandOwner{};
    }
}

} // namespace

void SetTeam(int team)
{
    const bool isGameTeam = team > BIND_TEAM_DEFAULT && team < MAX_BIND_TEAMS;
    const BindTeam selected = isGameTeam ? static_cast<BindTeam>(team) : BIND_TEAM_SPECTATORS;
    if (selected != bindTeam) {
        Log::Debug("%sSetting binding team index to %d", Color::ToString(Color::ToBytes(Color::Green)), int{selected});
    }
    bindTeam = selected;
}

Cmd::CommandOwner PressRunsAs(Cmd::CommandOwner setter)
{
    const bool programsOwnPackage = setter.package && !setter.module && !setter.remoteConsole && !setter.server &&
                                    setter.downloaded == Cmd::NO_DOWNLOADED_PACKAGE;
    if (setter.PlayersHand() || programsOwnPackage) {
        return {.player = true};
    }
    return setter.Foreign() ? setter : Cmd::CommandOwner{};
}

Author AuthorOfRunningCommand()
{
    return {Cmd::ChangeHoldsForThisRunOnly() ? Keep::THIS_RUN_ONLY : Keep::SAVED, Cmd::RunningCommandOwner()};
}

void SetBinding(Key key, int team, std::string_view text, Author author)
{
    if (!key.IsBindable()) {
        return;
    }
    if (text.size() > MAX_BINDING_BYTES) {
        if (Cmd::MayNotice()) {
            Log::Warn("Not binding %s: a binding may have only %d bytes, and this one has %d", KeyToString(key),
                      MAX_BINDING_BYTES, text.size());
        }
        return;
    }
    if (author.owner.Foreign() && !keys.contains(key)) {
        if (foreignKeys >= MAX_FOREIGN_KEYS) {
            if (Cmd::MayNotice()) {
                Log::Warn("Not binding %s for %s: packages and modules may bind only %d keys of their own",
                          KeyToString(key), Cmd::DescribeOwner(author.owner), MAX_FOREIGN_KEYS);
            }
            return;
        }
        foreignKeys++;
    }
    mvkey_t& state = keys[key];
    // Unlike a binding that runs as no one's whoever bound it, a press runs it as whose it is: a press by the player
    // of another's binding must not lend it the player's rights.
    Assign(state.binding, state.runsAs, team, text, PressRunsAs(author.owner));
    // Unlike a change that the file keeps, one for this run only leaves the file as it is, and is no reason to
    // rewrite it.
    if (KeepOf(author) == Keep::SAVED) {
        AssignSaved(key, state, team, text, author.owner);
        bindingsModified = true;
    }
}

std::optional<std::string> GetBinding(Key key, int team, bool useDefault)
{
    const auto entry = keys.find(key);
    if (team < BIND_TEAM_DEFAULT || team >= MAX_BIND_TEAMS || entry == keys.end()) {
        return std::nullopt;
    }
    const auto& binding = entry->second.binding;
    return binding[team] || !useDefault ? binding[team] : binding[BIND_TEAM_DEFAULT];
}

std::optional<BoundCommand> GetBindingToRun(Key key, int team)
{
    const auto entry = keys.find(key);
    if (team < BIND_TEAM_DEFAULT || team >= MAX_BIND_TEAMS || entry == keys.end()) {
        return std::nullopt;
    }
    const mvkey_t& state = entry->second;
    const int chosen = state.binding[team] ? team : BIND_TEAM_DEFAULT;
    if (!state.binding[chosen]) {
        return std::nullopt;
    }
    return BoundCommand{*state.binding[chosen], state.runsAs[chosen]};
}

std::vector<Key> GetKeysBoundTo(int team, std::string_view command)
{
    std::vector<Key> bound;
    for (const auto& [key, state] : keys) {
        if (const auto binding = GetBinding(key, team, true); binding && Str::IsIEqual(*binding, command)) {
            bound.push_back(key);
        }
    }
    return bound;
}

void ClearAllBindings(Author author)
{
    for (const auto& [key, state] : keys) {
        SetBinding(key, EVERY_TEAM, "", author);
    }
}

void AttributeBinding(Key key, int team, Cmd::CommandOwner owner)
{
    if (DeferAttributionUntilVideoRuns(key, team, owner)) {
        return;
    }
    const auto entry = keys.find(key);
    if (entry == keys.end() || team < BIND_TEAM_DEFAULT || team >= MAX_BIND_TEAMS) {
        return;
    }
    mvkey_t& state = entry->second;
    if (!state.savedBinding[team]) {
        return;
    }
    state.savedSetter[team] = owner;
    // What this run bound since stays whose it is.
    if (state.binding[team] == state.savedBinding[team]) {
        state.runsAs[team] = PressRunsAs(owner);
    }
}

void AskBeforeSavedBindingChanges(SavedBindingAsker asker)
{
    savedBindingAsker = asker;
}

std::vector<SavedBinding> SavedBindingLines()
{
    // The saved bindings, not those in force: what a package's script changed for this run stays out of the file.
    std::vector<SavedBinding> lines;
    for (const auto& [key, state] : keys) {
        for (int team = BIND_TEAM_DEFAULT; team < MAX_BIND_TEAMS; team++) {
            if (state.savedBinding[team]) {
                lines.push_back(
                    {key, team, BindingLine(key, team, *state.savedBinding[team]), state.savedSetter[team]});
            }
        }
    }
    // This also puts every "bind", which removes a key's team bindings, before every "teambind".
    std::sort(lines.begin(), lines.end(), [](const SavedBinding& a, const SavedBinding& b) { return a.line < b.line; });
    return lines;
}

void WriteBindings(fileHandle_t file)
{
    FS_Printf(file, "unbindall\n");
    for (const SavedBinding& saved : SavedBindingLines()) {
        FS_Write(saved.line.data(), static_cast<int>(saved.line.size()), file);
    }
}

const std::vector<Key>& GetConsoleKeys()
{
    static std::vector<Key> consoleKeys;
    if (const std::optional<std::string> names = cl_consoleKeys.GetModifiedValue()) {
        consoleKeys = ParseKeyList(*names);
    }
    return consoleKeys;
}

void SetConsoleKeys(std::span<const Key> consoleKeys)
{
    std::string names;
    for (const Key key : consoleKeys) {
        if (key.IsBindable()) {
            names += (names.empty() ? "" : " ") + Cmd::Escape(KeyToString(key));
        }
    }
    cl_consoleKeys.Set(names);
}

} // namespace Keyboard
