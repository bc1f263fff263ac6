// The commands bound to keys.
#pragma once

#include "filesystem/handles.h"

// Set by every change; the application clears it when it rewrites "keybindings.cfg".
extern bool bindingsModified;

namespace Keyboard {

void WriteBindings(fileHandle_t file);

// Selects whose bindings apply.
void SetTeam(int team);

// Removes the bindings of every key and team.
void ClearAllBindings();

} // namespace Keyboard
