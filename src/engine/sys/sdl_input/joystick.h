// The one joystick in use, which is read as a game controller when SDL knows its mapping.
#pragma once

// Opens the device "in_joystickNo" if "in_joystick" is on. A device plugged in later needs a restart of input.
void IN_InitJoystick();
void IN_ShutdownJoystick();

// Posts what has changed since the last poll as key, mouse and axis events.
void IN_PollJoystick();
