// From SDL's keys and mouse buttons to the engine's key events.
#pragma once

#include "client/input/key.h"

#include <SDL_keyboard.h>

void IN_InitKeyboard();

// What the key means in the current layout; the invalid key when the engine has no name for that.
Keyboard::Key IN_TranslateSDLToMv3Key(const SDL_Keysym& keysym, bool down);

keyNum_t IN_TranslateMouseButton(int sdlButton);

// Posts a key event with the present time. An invalid key is ignored.
void IN_QueueKey(Keyboard::Key key, bool down);
void IN_QueueKeyNum(int32_t number, bool down);
