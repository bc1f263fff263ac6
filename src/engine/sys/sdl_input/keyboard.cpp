// The tables from SDL's keycodes and mouse buttons to key numbers.
#include "sys/sdl_input/keyboard.h"

#include "client/input/key_names.h"
#include "client/input/routing.h"
#include "core/clock.h"
#include "core/cvar/legacy_cvar.h"
#include "core/log/log.h"

#include <SDL_mouse.h>

using Keyboard::Key;

namespace {

// Null until IN_InitKeyboard has run.
cvar_t* in_keyboardDebug;

// Several keycodes may share a number, as the left and right CTRL do. TranslateKeycode takes the
// first entry that matches.
struct KeycodeMapping {
    SDL_Keycode keycode;
    keyNum_t number;
};

// All but the function keys.
constexpr KeycodeMapping KEYCODES[] = {
    {SDLK_DELETE, K_DEL},
    {SDLK_BACKSPACE, K_BACKSPACE},
    {SDLK_TAB, K_TAB},
    {SDLK_RETURN, K_ENTER},
    {SDLK_ESCAPE, K_ESCAPE},
    {SDLK_CAPSLOCK, K_CAPSLOCK},
    {SDLK_PRINTSCREEN, K_PRINT},
    {SDLK_SCROLLLOCK, K_SCROLLLOCK},
    {SDLK_PAUSE, K_PAUSE},
    {SDLK_INSERT, K_INS},
    {SDLK_HOME, K_HOME},
    {SDLK_PAGEUP, K_PGUP},
    {SDLK_END, K_END},
    {SDLK_PAGEDOWN, K_PGDN},
    {SDLK_RIGHT, K_RIGHTARROW},
    {SDLK_LEFT, K_LEFTARROW},
    {SDLK_DOWN, K_DOWNARROW},
    {SDLK_UP, K_UPARROW},
    {SDLK_NUMLOCKCLEAR, K_KP_NUMLOCK},
    {SDLK_KP_DIVIDE, K_KP_SLASH},
    {SDLK_KP_MULTIPLY, K_KP_STAR},
    {SDLK_KP_MINUS, K_KP_MINUS},
    {SDLK_KP_PLUS, K_KP_PLUS},
    {SDLK_KP_ENTER, K_KP_ENTER},
    {SDLK_KP_1, K_KP_END},
    {SDLK_KP_2, K_KP_DOWNARROW},
    {SDLK_KP_3, K_KP_PGDN},
    {SDLK_KP_4, K_KP_LEFTARROW},
    {SDLK_KP_5, K_KP_5},
    {SDLK_KP_6, K_KP_RIGHTARROW},
    {SDLK_KP_7, K_KP_HOME},
    {SDLK_KP_8, K_KP_UPARROW},
    {SDLK_KP_9, K_KP_PGUP},
    {SDLK_KP_0, K_KP_INS},
    {SDLK_KP_PERIOD, K_KP_DEL},
    {SDLK_APPLICATION, K_COMPOSE},
    {SDLK_POWER, K_POWER},
    {SDLK_HELP, K_HELP},
    {SDLK_MENU, K_MENU},
    {SDLK_UNDO, K_UNDO},
    {SDLK_SYSREQ, K_SYSREQ},
    {SDLK_LCTRL, K_CTRL},
    {SDLK_RCTRL, K_CTRL},
    {SDLK_LSHIFT, K_SHIFT},
    {SDLK_RSHIFT, K_SHIFT},
    {SDLK_LALT, K_ALT},
    {SDLK_RALT, K_ALT},
    {SDLK_LGUI, K_COMMAND},
    {SDLK_RGUI, K_COMMAND},
    {SDLK_MODE, K_MODE},
};

struct ModifierName {
    int flag;
    std::string_view name;
};

constexpr ModifierName MODIFIER_NAMES[] = {
    {KMOD_LSHIFT, "KMOD_LSHIFT"}, {KMOD_RSHIFT, "KMOD_RSHIFT"}, {KMOD_LCTRL, "KMOD_LCTRL"},
    {KMOD_RCTRL, "KMOD_RCTRL"},   {KMOD_LALT, "KMOD_LALT"},     {KMOD_RALT, "KMOD_RALT"},
    {KMOD_LGUI, "KMOD_LGUI"},     {KMOD_RGUI, "KMOD_RGUI"},     {KMOD_NUM, "KMOD_NUM"},
    {KMOD_CAPS, "KMOD_CAPS"},     {KMOD_MODE, "KMOD_MODE"},     {KMOD_RESERVED, "KMOD_RESERVED"},
};

// The table must be searched before the fallback to characters: SDL's codes for tab, backspace,
// return, escape and delete are ASCII control codes, which would otherwise be taken for
// characters.
Key TranslateKeycode(SDL_Keycode keycode)
{
    for (const KeycodeMapping& mapping : KEYCODES) {
        if (mapping.keycode == keycode) {
            return Key::FromKeyNum(mapping.number);
        }
    }
    // SDL's keycodes for F1 to F12 are consecutive, but F13 does not follow F12, hence two ranges.
    // SDLK_F5 gives K_F1 + 4.
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) {
        return Key::FromKeyNum(K_F1 + (keycode - SDLK_F1));
    }
    if (keycode >= SDLK_F13 && keycode <= SDLK_F15) {
        return Key::FromKeyNum(K_F13 + (keycode - SDLK_F13));
    }
    // For a printable key, SDL's keycode is the code of its unshifted character, such as 97 for
    // "a".
    return Key::FromCharacter(keycode);
}

// Prints the key both by keycode and by scancode, the two forms under which input.cpp queues it.
void LogKey(const SDL_Keysym& keysym, Key translated, bool down)
{
    std::string modifiers;
    for (const ModifierName& modifier : MODIFIER_NAMES) {
        if (keysym.mod & modifier.flag) {
            modifiers.append(modifier.name).append(" ");
        }
    }
    Log::defaultLogger.WithoutSuppression().Notice(
        "%s%c scancode = 0x%03x | SDL name = \"%s\" | keycode bind = %s | scancode bind = %s", modifiers,
        down ? '+' : '-', static_cast<int>(keysym.scancode), SDL_GetKeyName(keysym.sym),
        Keyboard::KeyToString(translated), Keyboard::KeyToString(Key::FromScancode(keysym.scancode)));
}

} // namespace

void IN_InitKeyboard()
{
    in_keyboardDebug = Cvar_Get("in_keyboardDebug", "0", Cvar::TEMPORARY);
    // SDL sends SDL_TEXTINPUT events, from which typed characters are made, only while text input
    // is started. IN_Shutdown stops it.
    SDL_StartTextInput();
}

Key IN_TranslateSDLToMv3Key(const SDL_Keysym& keysym, bool down)
{
    const Key key = TranslateKeycode(keysym.sym);
    // The null check allows translation before IN_InitKeyboard, just without the log.
    if (in_keyboardDebug && in_keyboardDebug->integer) {
        LogKey(keysym, key, down);
    }
    return key;
}

keyNum_t IN_TranslateMouseButton(int sdlButton)
{
    // In SDL's order: left, middle, right, X1, X2. The middle button is therefore K_MOUSE3 and the
    // right one K_MOUSE2.
    constexpr keyNum_t NAMED_BUTTONS[] = {K_MOUSE1, K_MOUSE3, K_MOUSE2, K_MOUSE4, K_MOUSE5};
    constexpr unsigned AUX_KEYS = K_AUX16 - K_AUX1 + 1;
    if (sdlButton >= SDL_BUTTON_LEFT && sdlButton <= SDL_BUTTON_X2) {
        return NAMED_BUTTONS[sdlButton - SDL_BUTTON_LEFT];
    }
    // Button 6 is the first past X2 and gives K_AUX1; once the AUX keys run out, they are used
    // again from the start. The unsigned cast keeps the remainder from going negative for a button
    // number below 1.
    return static_cast<keyNum_t>(K_AUX1 + static_cast<unsigned>(sdlButton - SDL_BUTTON_X2 - 1) % AUX_KEYS);
}

// Keys that are not valid are dropped here, so callers can pass on a translation without checking
// it. The time is that of queueing, not the one in SDL's event.
void IN_QueueKey(Key key, bool down)
{
    if (key.IsValid()) {
        Com_QueueEvent(std::make_unique<Sys::KeyEvent>(key, down, static_cast<uint32_t>(Sys::Milliseconds())));
    }
}

// For keys known by number, such as those of the joystick, the mouse buttons and the wheel; they
// pass the same validity check.
void IN_QueueKeyNum(int32_t number, bool down)
{
    IN_QueueKey(Key::FromKeyNum(number), down);
}
