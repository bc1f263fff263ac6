// Which keys are down, and which one is running its binding.
#pragma once

#include "client/input/key.h"

// Set by "setkeydata", which precedes a bound command.
struct plusCommand_t {
    Keyboard::Key key;
    uint32_t time = 0;
    bool valid = false;
    int check = 0;
};

extern plusCommand_t plusCommand;
extern int anykeydown;
extern bool overstrikeModeOn;
