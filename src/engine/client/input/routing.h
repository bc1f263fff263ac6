// Where input events go: to the console line, the client game module, the bindings or the player's movement.
#pragma once

#include "core/events.h"

// Takes a Sys::KeyEvent.
void CL_KeyEvent(const Sys::EventBase& event);
void CL_CharEvent(char32_t ch);

// The motion summed over one pass of the event loop.
void CL_MouseEvent(int dx, int dy);
void CL_MousePosEvent(int x, int y);
void CL_JoystickEvent(int axis, int value);
void CL_FocusEvent(bool focus);

// The command "setkeydata".
void Key_SetKeyData_f();
