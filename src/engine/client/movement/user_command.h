// Turning a frame's input into a user command.
#pragma once

#include <cstdint>

// Indexes of view angles.
enum { PITCH, YAW, ROLL };

constexpr float ANGLE_UNITS_PER_DEGREE = 65536.0f / 360;

// Turns the view, and appends the frame's command to cl.cmds.
void CL_CreateUserCommand();

// The milliseconds that the last command covers; at least 1.
uint32_t CL_UserCommandInterval();
