// The cvar registry: named settings, held as text. Names ignore case. Main thread only.
#pragma once

#include "core/command/completion.h"
#include "core/cvar/flags.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/command/command.h"

#include <vector>

// The flags of the cvars that changed. Whoever acts on a bit (archive, user info, server info) clears it.
extern int cvar_modifiedFlags;

// While cheats are off, CHEAT cvars hold their defaults.
void SetCheatMode(bool allowed);

namespace Cvar {

struct OnValueChangedResult {
    bool success;
    std::string description; // of the cvar, or why the text was refused
};

// The owner of a cvar, which parses, validates and keeps each new value.
class CvarProxy {
public:
    CvarProxy(std::string name, int flags, std::string defaultValue)
        : name(std::move(name)), flags(flags), defaultValue(std::move(defaultValue))
    {
    }
    CvarProxy(const CvarProxy&) = delete;
    CvarProxy& operator=(const CvarProxy&) = delete;
    virtual ~CvarProxy() = default;

    // On failure the proxy keeps its previous value.
    virtual OnValueChangedResult OnValueChanged(std::string_view text) = 0;

    const std::string& Name() const { return name; }

protected:
    std::string name;
    int flags;
    std::string defaultValue;
};

// Creates the cvar, or takes it over with the value it has. False for an invalid name or a second proxy.
bool Register(CvarProxy* proxy, std::string_view name, std::string description, int flags,
              std::string_view defaultValue);

// The same for a game module, which may not register a cvar that the engine registered (false, with a warning), nor
// one with a default or a description past their bounds. The flags that it brings, and that its requests add, leave
// with it at Unregister, unless a module created the cvar; a value that only its registration put in place is the
// module's (SetterOf).
bool RegisterForModule(CvarProxy* proxy, std::string_view name, std::string description, int flags,
                       std::string_view defaultValue);

// Detaches the proxy; only for one whose registration succeeded. Unless the engine registered the cvar as well, it
// counts as user-created afterwards.
void Unregister(std::string_view name);

// The one path by which values change. An unknown name becomes a user-created cvar. With `rom`, INIT and ROM cvars
// accept the value too.
void InternalSetValue(std::string_view name, std::string_view value, bool rom, bool warnRom);
void SetValue(std::string_view name, std::string_view value);
void SetValueForce(std::string_view name, std::string_view value);

// Changes the running value at once, as a forced set that does not wait for a restart, and leaves what the
// configuration archive keeps of the cvar as it was: for a value that the engine puts in place of a setting it cannot
// use.
void SetValueForThisRun(std::string_view name, std::string_view value);

// The empty text when there is no such cvar.
std::string GetValue(std::string_view name);
std::optional<int> GetFlags(std::string_view name);

// Whose command set the value last: the player's, a package's script's, a module's (also by its registration alone),
// a server's, the remote console's or the engine's own work; no one's when no command did (the engine's registration),
// or for no such cvar.
Cmd::CommandOwner SetterOf(std::string_view name);

// Makes `setter` the owner of the saved value, the value in force too unless that holds for this run only: for what
// the start reads back from the player's files that a downloaded package set, as the record beside those files tells.
void AttributeValue(std::string_view name, Cmd::CommandOwner setter);

// Unlike a setting that anyone may set to any value, below `floor` a value that anyone but the player's hand sets is
// raised to it, with one warning for each asker: for the settings whose low values make the engine unusable (a frame
// rate of one a second, a rate that starves the connection). A value is read as the older layer reads it: one that
// does not begin with a number is 0. The player's own choice is kept as it is, and so is what the engine's own work
// records. It may be called before the cvar exists, or after others set a value below it, which it raises then.
void KeepFloorForOthers(std::string_view name, double floor);

// Who brought the record into being, as the owner of the command or the registration that created it: the player,
// a package's script, a module (its registration or its set), the remote console, a server, or no one. Once the engine
// registers the name ({.engine = true}), it is the engine's, whoever created it first. Nothing for no such cvar.
std::optional<Cmd::CommandOwner> CreatorOf(std::string_view name);

// Asked before any change of what the archive saves of a cvar (its saved value, its archive mark, a reset, a
// registration or an unregistration that makes it never saved or saved again) is saved, with what the archive saved
// until then (nothing when it saved no line of the cvar) and what it saves after. It is asked once the change is made,
// within the same call, as the changer's running command; a change that leaves the archive's line as it was (one that
// holds for this run only) is not asked about, but for the player's hand setting a downloaded package's line again as
// it is, which makes the line the player's. Unlike a change that the archive saves whoever made it, one that the
// asker refuses holds for this run only: the value is in force, and the archive keeps what it saved before. For the
// record of what a downloaded package changed, which saves only what it has room for. One asker; a null one stops.
struct SavedChange {
    std::string_view name;
    Cmd::CommandOwner setter;                   // who makes the change
    std::optional<std::string> previouslySaved; // the value of the line the archive wrote until now
    std::optional<std::string> nowSaved;        // the value of the archive's line after the change; none for none
};
using SavedChangeAsker = bool (*)(const SavedChange& change);
void AskBeforeSavedChanges(SavedChangeAsker asker);

// True when the engine itself, not a script or a game module, registered the name.
bool IsEngineCvar(std::string_view name);

// False when there is no such cvar. The engine's own cvars never become USER_CREATED. Only the player's hand and the
// engine's work change a player-only cvar's flags; a module adds none to the engine's cvars nor to the player's own.
bool AddFlags(std::string_view name, int flags);
void ClearFlags(std::string_view name, int flags);

// Puts the pending values of LATCH cvars in force.
void SetLatchedValues();

Cmd::CompletionResult Complete(std::string_view prefix);

// One "seta" line for each archived cvar, with its saved value (saved_state.cpp, as what follows).
std::string ArchiveText();

struct ArchivedCvar {
    std::string name;
    std::string line;         // as ArchiveText writes it, with its newline
    Cmd::CommandOwner setter; // whose the saved value is
};

// The lines of ArchiveText, in its order, each with whose its value is.
std::vector<ArchivedCvar> ArchiveEntries();

void Shutdown();

} // namespace Cvar
