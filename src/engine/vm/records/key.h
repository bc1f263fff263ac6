// The value that names a key, a mouse button or a controller button, as the engine and the game modules know it.
#pragma once

#include <cstddef>
#include <cstdint>

// Keys that produce no text. The numbers are known to game modules.
enum keyNum_t : int32_t {
    K_TAB = 9,
    K_ENTER = 13,
    K_ESCAPE = 27,
    K_BACKSPACE = 127,
    K_COMMAND,
    K_CAPSLOCK,
    K_POWER,
    K_PAUSE,
    K_UPARROW,
    K_DOWNARROW,
    K_LEFTARROW,
    K_RIGHTARROW,
    K_ALT,
    K_CTRL,
    K_SHIFT,
    K_INS,
    K_DEL,
    K_PGDN,
    K_PGUP,
    K_HOME,
    K_END,

    K_F1 = 145,
    K_F12 = 156,
    K_F13,
    K_F15 = 159,

    K_KP_HOME = 160,
    K_KP_UPARROW,
    K_KP_PGUP,
    K_KP_LEFTARROW,
    K_KP_5,
    K_KP_RIGHTARROW,
    K_KP_END,
    K_KP_DOWNARROW,
    K_KP_PGDN,
    K_KP_ENTER,
    K_KP_INS,
    K_KP_DEL,
    K_KP_SLASH,
    K_KP_MINUS,
    K_KP_PLUS,
    K_KP_NUMLOCK,
    K_KP_STAR,
    K_KP_EQUALS,

    K_MOUSE1 = 178,
    K_MOUSE2,
    K_MOUSE3,
    K_MOUSE4,
    K_MOUSE5,
    K_MWHEELDOWN,
    K_MWHEELUP,

    K_JOY1 = 185,
    K_JOY32 = 216,
    K_AUX1,
    K_AUX16 = 232,

    K_WINDOWS = 329,
    K_COMPOSE,
    K_MODE,
    K_HELP,
    K_PRINT,
    K_SYSREQ,
    K_SCROLLLOCK,
    K_BREAK,
    K_MENU,
    K_EURO,
    K_UNDO,

    // In the order of SDL's controller buttons.
    K_CONTROLLER_A = 340,
    K_CONTROLLER_B,
    K_CONTROLLER_X,
    K_CONTROLLER_Y,
    K_CONTROLLER_BACK,
    K_CONTROLLER_GUIDE,
    K_CONTROLLER_START,
    K_CONTROLLER_LS,
    K_CONTROLLER_RS,
    K_CONTROLLER_LB,
    K_CONTROLLER_RB,
    K_CONTROLLER_DPAD_UP,
    K_CONTROLLER_DPAD_DOWN,
    K_CONTROLLER_DPAD_LEFT,
    K_CONTROLLER_DPAD_RIGHT,
    K_CONTROLLER_LT,
    K_CONTROLLER_RT,

    K_CONSOLE = 357,
};

namespace Keyboard {

// One press of a keyboard key is reported twice: by what the key means (CHARACTER or KEYNUM) and by where it is
// (SCANCODE). The From functions give the invalid key for a value out of range.
struct Key {
    enum class Kind : int32_t {
        INVALID,
        CHARACTER, // a code point; ASCII letters in lower case
        KEYNUM,    // a keyNum_t
        SCANCODE,  // a USB HID keyboard usage
        CONSOLE,   // whichever key toggles the console
    };

    static constexpr int32_t MAX_SCANCODE = 511;
    static constexpr int32_t MAX_CODE_POINT = 0x10FFFF;

    Kind kind = Kind::INVALID;
    int32_t id = 0;

    // Control characters and those for private use are no keys.
    static constexpr Key FromCharacter(int32_t c)
    {
        if (c < ' ' || (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000) {
            return {};
        }
        return {Kind::CHARACTER, c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c};
    }

    static constexpr Key FromKeyNum(int32_t number)
    {
        if (number == K_CONSOLE) {
            return {Kind::CONSOLE, 0};
        }
        return number > 0 && number < K_CONSOLE ? Key{Kind::KEYNUM, number} : Key{};
    }

    static constexpr Key FromScancode(int32_t scancode)
    {
        return scancode > 0 && scancode <= MAX_SCANCODE ? Key{Kind::SCANCODE, scancode} : Key{};
    }

    // For a key that a game module has sent: the result is bindable or invalid.
    static constexpr Key FromUntrusted(int32_t kind, int32_t id)
    {
        switch (static_cast<Kind>(kind)) {
        case Kind::CHARACTER:
            return FromCharacter(id);
        case Kind::KEYNUM:
            return id == K_CONSOLE ? Key{} : FromKeyNum(id);
        case Kind::SCANCODE:
            return FromScancode(id);
        default:
            return {};
        }
    }

    constexpr bool IsValid() const { return kind >= Kind::CHARACTER && kind <= Kind::CONSOLE; }
    constexpr bool IsBindable() const { return IsValid() && kind != Kind::CONSOLE; }

    bool operator==(const Key&) const = default;
    constexpr bool operator==(keyNum_t number) const { return *this == FromKeyNum(number); }

    struct hash {
        size_t operator()(Key key) const
        {
            return static_cast<uint64_t>(key.kind) << 32 | static_cast<uint32_t>(key.id);
        }
    };
};

static_assert(sizeof(Key) == 8 && offsetof(Key, id) == 4);
static_assert(K_END == 144 && K_KP_EQUALS == 177 && K_MWHEELUP == 184 && K_UNDO == 339 && K_CONTROLLER_RT == 356);

} // namespace Keyboard
