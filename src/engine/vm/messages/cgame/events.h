// The engine's messages to the client game module. Each has an empty reply; the module makes its requests before it
// gives that. The engine also asks for the player state's fields (netcode.h), right after CGameInitMsg.
#pragma once

#include "network/protocol.h"
#include "vm/messages/cgame/encodings.h"
#include "vm/messages/client_state.h"
#include "vm/messages/common.h"
#include "vm/records/gl_config.h"

namespace CGame {

enum EventNumber : uint16_t {
    EVENT_START = 0,
    EVENT_INIT = 1,
    EVENT_SHUTDOWN = 2,
    EVENT_DRAW_ACTIVE_FRAME = 3,
    EVENT_KEY = 4,
    EVENT_MOUSE = 5,
    EVENT_MOUSE_POS = 6,
    EVENT_TEXT_INPUT = 7,
    EVENT_ROCKET_INIT = 8,
    EVENT_UI_FRAME = 9,
    EVENT_CONSOLE_LINE = 10,
    EVENT_FOCUS = 11,
};

template <EventNumber Number, typename... Arguments>
using Event = VM::Sync<VM::MAJOR_GAME, Number, VM::Reply<>, Arguments...>;

using ConfigStrings = std::array<std::string, MAX_CONFIGSTRINGS>;

// A run of the module opens with these two, and closes with CGameShutdownMsg. Every disconnect, map change and video
// restart begins a new run.
using CGameStartMsg = Event<EVENT_START, int>;                   // (the engine's milliseconds)
using CGameRocketInitMsg = Event<EVENT_ROCKET_INIT, glconfig_t>; // the user interface may load its resources
using CGameShutdownMsg = Event<EVENT_SHUTDOWN>;

// A game begins. (number of the last server message, client number, the display, config strings)
using CGameInitMsg = Event<EVENT_INIT, int, int, glconfig_t, ConfigStrings>;

// Every screen update sends the second; from CONNSTATE_LOADING on the first comes before it.
using CGameDrawActiveFrameMsg = Event<EVENT_DRAW_ACTIVE_FRAME, int, bool>; // (server time, a demo is playing)
using CGameUiFrameMsg = Event<EVENT_UI_FRAME, cgClientState_t>;

using CGameKeyEventMsg = Event<EVENT_KEY, Keyboard::Key, bool>; // (key, down)
using CGameMouseEventMsg = Event<EVENT_MOUSE, int, int>;        // (dx, dy), while the module holds the key catcher
using CGameMousePosEventMsg = Event<EVENT_MOUSE_POS, int, int>; // (x, y)
using CGameTextInputEventMsg = Event<EVENT_TEXT_INPUT, int>;    // (code point)
using CGameFocusEventMsg = Event<EVENT_FOCUS, bool>;

// A line of the log, while the console is closed.
using CGameConsoleLineMsg = Event<EVENT_CONSOLE_LINE, std::string>;

} // namespace CGame
