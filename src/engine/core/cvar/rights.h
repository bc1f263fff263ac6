// Who may change a cvar: the player-only settings, what a game module registers and marks, the bounds on what others
// create, whose changes hold for this run only, the floors of others' values, and whose the engine's corrections are.
// Shared by the files of this folder, except the corrections, which the renderer, the server, the client and the input
// call.
#pragma once

#include "core/cvar/record.h"

#include <optional>
#include <string>
#include <string_view>

namespace Cvar {

// The bytes of one value, whoever sets it, and of a module's registration default. The longest real values, a script
// of binds kept in a cvar for vstr or a server's info, have some 2 kB; unlike a value of any size, which a package's
// script doubles to 8 MB in 23 lines and then saves in the player's autogen.cfg, a longer one is refused, and the cvar
// keeps the value it had. 256 values at this size fill the largest script that exec reads.
constexpr size_t MAX_VALUE_BYTES = 16 << 10;

// The bytes of a description that a module gives, at its registration or through its proxy at each change. The
// longest real ones, a typed cvar's with its range, have some 200 bytes; unlike descriptions of any size, which kept
// 16 MiB for each of a module's cvars, a registration with a longer one is refused, and a longer one from the proxy is
// kept as its first bytes only.
constexpr size_t MAX_DESCRIPTION_BYTES = 2 << 10;

// True, with one warning for each setting and asker, when what runs may not change this player-only record: its value,
// its archive mark or its flags. Only the player's hand and the engine's own work may.
bool RefusedAsPlayerOnly(const cvarRecord_t& record);

// True, with a warning, when a game module may not register the name: the engine registered it, or the default or the
// description is too long. `record` is the one the name has, if any.
bool RefusedForModule(const cvarRecord_t* record, std::string_view name, std::string_view description,
                      std::string_view defaultValue);

// The flags that a module's request may add to the record: on the engine's and the player's own only the archive's
// marks, with a warning when it asked for more.
int FlagsAModuleMayAdd(const cvarRecord_t& record, int flags);

// Flags that only the engine gives its own cvars, which a module's registration or request never brings.
constexpr int ENGINE_SIDE_FLAGS = PLAYER_ONLY | SECRET;

// The archive's marks, which say that a value is saved, not how the cvar is shared or set: a module's "seta" adds them
// to any cvar, and they stay after it, with the value that they save.
constexpr int SAVING_FLAGS = ARCHIVE | ARCHIVED;

// The description that a module's proxy gave, kept within its bound.
std::string BoundedModuleDescription(std::string_view text);

// Whom a record that `creator` brings into being counts against. False, with a warning, once that bound is full; a
// record that it may create is counted.
bool CountNewRecord(std::string_view name, Cmd::CommandOwner creator);

// True while what the running owner changes holds for this run only: a server, or the remote console's operator.
bool RunningOwnerChangesForThisRunOnly();

// The value that a set of the name puts in place: `value`, or the floor that others are held to when the running
// command is neither the player's hand nor the engine's own work and `value` is below it (`raised` then holds it).
std::string_view ValueAboveFloor(std::string_view name, std::string_view value, std::string& raised);

// Raises the value in force, or the pending one, to the floor when someone other than the player's hand set it below.
void RaiseOthersValueToFloor(std::string_view name);

// Puts a value that the engine can use in place of one that it cannot, at once, as a forced set that does not wait for
// a restart: a setting out of its range, a mode that a crash follows, a host name that does not resolve, the size of
// the window in use. It is the engine's own work on the player's value and on one that no command set. On anyone
// else's it is that value's setter's change: saved when the value was saved, for this run only when that held for
// this run only.
void CorrectValue(std::string_view name, std::string_view value);

// As CorrectValue, for a value that the engine derives from another's, such as the window's size in use from the mode:
// when the corrected value is the player's or no one's, it is the source's setter's change, saved or for this run only
// as the source's value is, and the engine's own work when the source is the player's or no one's too.
void CorrectValueDerivedFrom(std::string_view name, std::string_view value, std::string_view source);

// While CorrectValue changes another's value: whether the change holds for this run only, as the corrected value did,
// whoever the setter is. None otherwise, and the running owner decides.
std::optional<bool> CorrectionHoldsForThisRun();

} // namespace Cvar
