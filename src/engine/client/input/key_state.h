// Which keys are down, what is bound to them, and which one is running its binding. Main thread only.
#pragma once

#include "client/input/key.h"
#include "client/input/key_names.h"
#include "client/owned_text.h"
#include "core/command/command.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>

namespace Keyboard {

enum BindTeam : int32_t {
    BIND_TEAM_DEFAULT, // applies wherever the player's team has no binding
    BIND_TEAM_ALIENS,
    BIND_TEAM_HUMANS,
    BIND_TEAM_SPECTATORS,
    MAX_BIND_TEAMS,
};

} // namespace Keyboard

// The bindings of a key, one per binding team; a present one is never an empty text.
using KeyBindings = std::array<std::optional<std::string>, Keyboard::MAX_BIND_TEAMS>;

// Whose each binding of a key is, per binding team.
using BindingOwners = std::array<Cmd::CommandOwner, Keyboard::MAX_BIND_TEAMS>;

struct mvkey_t {
    bool down = false;
    int32_t repeats = 0; // presses since it went down
    KeyBindings binding; // in force
    // Whose a press runs each binding in force as (Keyboard::PressRunsAs): the player's hand for the player's own and
    // the program's own packages', the setter's for a downloaded package's, a module's, the remote console's and a
    // server's.
    BindingOwners runsAs;
    // What the bindings file keeps. It differs from `binding` only where a package's script changed this run's.
    KeyBindings savedBinding;
    // Who set each saved binding, the package's defaults included: what the writer may leave out of a file too large.
    BindingOwners savedSetter;
};

// Entries appear on first use and are never removed.
extern std::unordered_map<Keyboard::Key, mvkey_t, Keyboard::Key::hash> keys;

// The number of keys held.
extern int anykeydown;

// Typing in the console line replaces instead of inserting.
extern bool overstrikeModeOn;

// Set by "setkeydata", which precedes a bound command.
struct plusCommand_t {
    Keyboard::Key key;
    uint32_t time = 0;
    bool valid = false; // the last "setkeydata" carried `check`
    int check = 0;      // renewed whenever all keys are released, which voids the presses still queued
    TextAuthor press;   // whose the press that the last "setkeydata" began runs as, which its release runs as too
};

extern plusCommand_t plusCommand;

namespace Keyboard {

bool IsDown(Key key);
bool IsDown(keyNum_t number);
bool IsNumLockOn();

// What the client game module is told: as IsDown, but KP_NUMLOCK counts as down while num lock is on.
bool IsDownOrLocked(Key key);

} // namespace Keyboard
