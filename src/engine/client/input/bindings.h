// The commands bound to keys.
#pragma once

#include "filesystem/handles.h"

// Set by every change; the application clears it when it rewrites "keybindings.cfg".
extern bool bindingsModified;

namespace Keyboard {

void WriteBindings(fileHandle_t file);

} // namespace Keyboard
