// The configuration that the engine writes to "config/" in the home path: archived cvars and key bindings.
#pragma once

// Rewrites "autogen.cfg" and "keybindings.cfg" if they are out of date. Does nothing until the engine is initialised
// and the writes are allowed, so that a start that fails cannot replace them.
void Com_WriteChangedConfiguration();

// From when the start has proven itself, or the player ends it, the player's files follow the changes. A start that
// ends before, for what a package did, leaves them as they were: the next start, on the version below, reads them.
void Com_AllowConfigurationWrites();

// Told at each of Com_WriteChangedConfiguration's turns that may write, after the writes, of which files it wrote.
using ConfigurationWrittenHook = void (*)(bool settings, bool bindings);
void Com_SetConfigurationWrittenHook(ConfigurationWrittenHook hook);

// The commands "writeconfig" and "writebindings".
void Com_WriteConfig_f();
void Com_WriteBindings_f();
