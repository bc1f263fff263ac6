// The commands that change bindings wait for SDL video, because a key name such as "w" depends on the keyboard layout.
#pragma once

namespace Keyboard {

// Runs the waiting commands in their order. Called as soon as SDL video runs.
void RunDeferredBindCommands();

// Whether any command waits.
bool HasDeferredBindCommands();

} // namespace Keyboard
