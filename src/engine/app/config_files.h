// The configuration that the engine writes to "config/" in the home path: archived cvars and key bindings.
#pragma once

// Rewrites "autogen.cfg" and "keybindings.cfg" if they are out of date. Does nothing until the engine is initialised,
// so that a start that fails half-way cannot replace them.
void Com_WriteChangedConfiguration();

// The commands "writeconfig" and "writebindings".
void Com_WriteConfig_f();
void Com_WriteBindings_f();
