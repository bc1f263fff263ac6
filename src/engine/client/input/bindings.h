// The commands bound to keys, per binding team, and the keys that toggle the console. Main thread only.
#pragma once

#include "client/input/key_state.h"
#include "core/command/command.h"
#include "filesystem/handles.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Set by every change of the saved bindings; the application clears it when it rewrites "keybindings.cfg".
extern bool bindingsModified;

namespace Keyboard {

// For SetBinding: replaces the default binding and removes those of the teams.
constexpr int EVERY_TEAM = -1;

// Whose bindings apply; never the default team.
extern BindTeam bindTeam;

// Anything but one of the game's teams selects the spectators.
void SetTeam(int team);

// The longest binding's text, in bytes. Unlike a binding of any length, a longer one is refused with a warning and the
// key keeps what it had: the bindings file must stay one that exec reads back. The longest bindings of real
// configurations, a modcase over several commands or a chain of vstr, have a few hundred bytes, and a line typed in
// the console at most 1 kB; this is sixteen such lines, and some 250 keys bound at it still make a file that exec
// runs. Past that the writer leaves out what a package or a module bound.
constexpr size_t MAX_BINDING_BYTES = 16 << 10;

// The keys that packages and modules may bind that no one else had bound or pressed. The stand-in game's default.cfg
// binds 15 and a module's menu the few dozen that the player picks; unlike a key table that a package fills one key at
// a time (any of some 900,000 characters is a key, and an entry is never removed), past this many a new key is refused
// for them. At the bound of a binding's text, in force and saved for every team, they hold at most 128 MiB.
constexpr int MAX_FOREIGN_KEYS = 1024;

// Whether a change goes into the bindings file too, or holds for this run only.
enum class Keep { SAVED, THIS_RUN_ONLY };

// Who changes a binding, and whether the file keeps it.
struct Author {
    Keep keep = Keep::SAVED;
    Cmd::CommandOwner owner; // of the command that changes it; no one's for the engine's own work
};

// What a binding command that runs now changes, by whom.
Author AuthorOfRunningCommand();

// An empty text removes the binding. Keys that are not bindable are ignored, and the team is brought into range. What a
// module sets is saved, as the menu's choices are; what the remote console or a server sets holds for this run only. A
// press runs each binding as PressRunsAs its setter.
void SetBinding(Key key, int team, std::string_view text, Author author = {Keep::SAVED, Cmd::RunningCommandOwner()});

// Whose a press of a binding runs as: the player's hand (a press, PlayerOrigin::BINDING) for what the player's hand or
// the program's own packages set; the setter for anyone else (a downloaded package, a module, the remote console, a
// server); no one for what the engine set or what carried no owner.
Cmd::CommandOwner PressRunsAs(Cmd::CommandOwner setter);

// Nothing for a team out of range.
std::optional<std::string> GetBinding(Key key, int team, bool useDefault);

// A binding in force, and whose a press runs it as.
struct BoundCommand {
    std::string text;
    Cmd::CommandOwner runsAs;
};

// For the team, else its default; nothing for a team out of range.
std::optional<BoundCommand> GetBindingToRun(Key key, int team);

// The keys that run the command for that team, ignoring case.
std::vector<Key> GetKeysBoundTo(int team, std::string_view command);

// Removes the bindings of every key and team.
void ClearAllBindings(Author author = {Keep::SAVED, Cmd::RunningCommandOwner()});

// One line of the bindings file, and who set it.
struct SavedBinding {
    Key key;
    int team;
    std::string line; // with its line feed
    Cmd::CommandOwner setter;
};

// Makes `owner` the one that a press of the saved binding runs as (PressRunsAs), and whose its saved line is: for what
// the start reads back from the bindings file that a downloaded package set, as the record beside the player's files
// tells. Nothing changes where the file saved no binding for that key and team. Before the window exists it waits, in
// its place, with the binding commands that wait for it.
void AttributeBinding(Key key, int team, Cmd::CommandOwner owner);

// Asked before every change of a saved binding is made, with the binding that the file saved until then (nothing when
// it saved none for that key and team) and the one it saves after; also when the player's hand binds a downloaded
// package's saved binding again as it is, which makes it the player's. A change of every team, and an unbindall, ask
// for each key and team whose saved binding changes, one at a time. Unlike a change that the file keeps whoever made
// it, one that the asker refuses holds for this run only: the binding is in force, and the file keeps what it saved.
// For the record of what a downloaded package changed, which saves only what it has room for. One asker; a null one
// stops.
struct SavedBindingChange {
    Key key;
    int team;
    Cmd::CommandOwner setter;                   // who makes the change
    std::optional<std::string> previouslySaved; // the binding's text until now
    std::optional<std::string> nowSaved;        // the binding's text after the change; none for none
};
using SavedBindingAsker = bool (*)(const SavedBindingChange& change);
void AskBeforeSavedBindingChanges(SavedBindingAsker asker);

// The lines that restore the saved bindings, in the file's order, after its "unbindall".
std::vector<SavedBinding> SavedBindingLines();

// Writes the commands that restore the saved bindings.
void WriteBindings(fileHandle_t file);

// The keys of "cl_consoleKeys".
const std::vector<Key>& GetConsoleKeys();
void SetConsoleKeys(std::span<const Key> consoleKeys);

} // namespace Keyboard
