// Where input events go: to the console line, the client game module, the bindings or the player's movement.
#pragma once

#include "client/input/key.h"
#include "core/events.h"

namespace Sys {

struct KeyEvent : EventBase {
    KeyEvent(Keyboard::Key key, bool down, uint32_t time) : EventBase(EventType::Key), key(key), down(down), time(time)
    {
    }
    Keyboard::Key key;
    bool down;
    uint32_t time; // Sys::Milliseconds when it was posted
};

} // namespace Sys

void CL_KeyEvent(Keyboard::Key key, bool down, uint32_t time);
void CL_CharEvent(char32_t ch);

// The motion summed over one pass of the event loop.
void CL_MouseEvent(int dx, int dy);
void CL_MousePosEvent(int x, int y);
void CL_JoystickEvent(int axis, int value);
void CL_FocusEvent(bool focus);

// Releases every held key without telling the client game module, and voids the presses that are still queued.
void Key_ReleaseAllKeys();

// The command "setkeydata".
void Key_SetKeyData_f();
