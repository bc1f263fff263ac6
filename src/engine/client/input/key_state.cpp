// The table of keys.
#include "client/input/key_state.h"

#include <SDL_keyboard.h>

// Defines the key table and the state shared around it, and answers from the table whether a key
// is down; num lock alone is read from SDL.
std::unordered_map<Keyboard::Key, mvkey_t, Keyboard::Key::hash> keys;
int anykeydown = 0;
bool overstrikeModeOn = false;
plusCommand_t plusCommand;

namespace Keyboard {

bool IsDown(Key key)
{
    // Uses find because operator[] would add an entry for a key merely asked about.
    const auto entry = keys.find(key);
    return entry != keys.end() && entry->second.down;
}

bool IsDown(keyNum_t number)
{
    return IsDown(Key::FromKeyNum(number));
}

bool IsNumLockOn()
{
    return SDL_GetModState() & KMOD_NUM;
}

bool IsDownOrLocked(Key key)
{
    return key == K_KP_NUMLOCK ? IsNumLockOn() : IsDown(key);
}

} // namespace Keyboard
