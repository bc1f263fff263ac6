// The configuration that the engine writes to "config/" in the home path: archived cvars and key bindings.
#pragma once

#include "app/package_changes.h"

#include <map>
#include <optional>
#include <string>

// Rewrites "autogen.cfg" and "keybindings.cfg" if they are out of date. Does nothing until the engine is initialised
// and the writes are allowed, so that a start that fails cannot replace them.
void Com_WriteChangedConfiguration();

// From when the start has proven itself, or the player ends it, the player's files follow the changes. A start that
// ends before, for what a package did, leaves them as they were: the next start, on the version below, reads them.
void Com_AllowConfigurationWrites();

// The lines that one of the two files is to hold in place of those the engine would write, by target: the line, or
// nothing for none.
using LinesInPlace = std::map<PackageChanges::Target, std::optional<std::string>>;

// Told at each of Com_WriteChangedConfiguration's turns that may write: before the writes, of which files it will
// write; for each file, what it is to hold in place of the engine's lines; after the writes, of which it wrote.
struct ConfigurationWriteHooks {
    void (*writing)(bool settings, bool bindings);
    LinesInPlace (*linesInPlace)(PackageChanges::PlayersFile file);
    void (*written)(bool settings, bool bindings);
};
void Com_SetConfigurationWriteHooks(const ConfigurationWriteHooks& hooks);

// The commands "writeconfig" and "writebindings": a copy under the name given, or, for one of the two files above, by
// any command and in any letter case, that file with its own content at Com_WriteChangedConfiguration's turn.
void Com_WriteConfig_f();
void Com_WriteBindings_f();
