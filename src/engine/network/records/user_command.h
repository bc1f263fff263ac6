// A player's input for one client frame. The engine and the game modules share this layout.

#pragma once

#include <cstddef>
#include <cstdint>

constexpr int USERCMD_BUTTONS = 16;

struct usercmd_t {
    int32_t serverTime;
    int32_t angles[3]; // pitch, yaw, roll; 0 to 65535 is a full turn
    int8_t forwardmove;
    int8_t rightmove;
    int8_t upmove;
    uint8_t doubleTap; // 0, or the direction 1 to 5
    uint8_t weapon;
    uint8_t flags;
    uint8_t buttons[USERCMD_BUTTONS / 8];

    constexpr bool ButtonPressed(int button) const { return buttons[button / 8] >> (button % 8) & 1; }
    constexpr void PressButton(int button) { buttons[button / 8] |= 1 << (button % 8); }

    bool operator==(const usercmd_t&) const = default;
};
static_assert(sizeof(usercmd_t) == 24);
static_assert(offsetof(usercmd_t, forwardmove) == 16);
static_assert(offsetof(usercmd_t, buttons) == 22);
