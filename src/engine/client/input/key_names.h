// The names of keys, as users type them and as configuration files store them.
//
//     UPARROW, MOUSE1, JOY3   a key number
//     a, SPACE                the position that types this character in the current layout
//     hw:a, hw:LSHIFT, 0x2c   a position, whatever the layout: by its US character, by name, or by number
//     char:a                  the character, wherever its key is
#pragma once

#include "client/input/key.h"
#include "core/command/completion.h"

#include <string>
#include <string_view>

namespace Keyboard {

// The invalid key when the name means nothing. A name of one character needs SDL video, for the layout.
Key StringToKey(std::string_view name);

// StringToKey reads the result back as the same key, in any layout.
std::string KeyToString(Key key);

// Characters that cannot stand bare in a command line have names, such as SEMICOLON.
std::string CharToString(int32_t codePoint);

// The one character that the text stands for, ASCII letters in lower case; otherwise 0.
int32_t ParseCharacter(std::string_view text);

// Between characters and positions of the US layout; 0 where there is none.
int32_t AsciiToScancode(int32_t c);
int32_t ScancodeToAscii(int32_t scancode);

// What the position types in the current layout, or else in the US layout, or else 0. Takes any number.
int32_t GetCharForScancode(int32_t scancode);

void CompleteKeyName(Cmd::CompletionResult& candidates, std::string_view prefix);

} // namespace Keyboard
