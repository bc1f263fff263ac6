// The button commands, such as "+forward" and "-forward", from which user commands are built.
#pragma once

#include "client/input/key.h"
#include "core/command/command.h"
#include "network/records/user_command.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

// Indexes of `kb`.
enum button_t : int {
    KB_LEFT,
    KB_RIGHT,
    KB_FORWARD,
    KB_BACK,
    KB_LOOKUP,
    KB_LOOKDOWN,
    KB_MOVELEFT,
    KB_MOVERIGHT,
    KB_STRAFE,
    KB_SPEED,
    KB_UP,
    KB_DOWN,
    KB_MLOOK,
    KB_REGISTERED, // the first of the client game module's
    NUM_BUTTONS = KB_REGISTERED + USERCMD_BUTTONS,
};

struct buttonState_t {
    std::array<Keyboard::Key, 2> down{}; // the keys that hold it; an invalid key marks a free slot
    uint32_t downTime = 0;               // of the key event; 0 when it came without one
    uint32_t msec = 0;                   // held since the last user command
    bool active = false;
    bool wasPressed = false; // since the last user command
};

extern std::array<buttonState_t, NUM_BUTTONS> kb;

// Registers the built-in buttons, "centerview" and "keyup".
void CL_InitButtons();

// Replaces the client game module's buttons by those of a comma-separated list. An empty name skips a slot.
void CL_RegisterButtonCommands(std::string_view names);

// The module's buttons are neither active nor pressed afterwards.
void CL_ClearRegisteredButtons();

// Runs now the releases that wait for keys whose presses ran as an owner that `whose` chooses, such as a module that
// gave way: what it held is released, as its presses ran.
void CL_ReleaseButtonsPressedFor(const std::function<bool(const Cmd::CommandOwner&)>& whose);

// When a key's binding is running a "+" command, has its "-" form run at the release of that key.
void CL_PrepareKeyUp();

// Forgets every button's state and the commands that wait for a release.
void CL_ClearButtons();

// The share, from 0 to 1, of the last `interval` milliseconds for which the button was held. Starts a new count.
float CL_ButtonHeldFraction(buttonState_t& button, uint32_t interval);

void IN_BuiltinButtonCommand();
void IN_KeysUp_f();
void IN_CenterView();
