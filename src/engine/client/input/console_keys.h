// What keys and typed characters do to the console: editing its line, walking the history, scrolling and pasting.
#pragma once

#include "client/input/key.h"
#include "core/console/line_edit.h"

// One key press. Typed text does not come this way, but through Field_CharEvent.
void Console_Key(Keyboard::Key key);

// Types at the cursor, minding the overstrike mode. Control characters are ignored.
void Field_CharEvent(Util::LineEditData& line, char32_t c);

// Types the clipboard's text, with blanks for its control characters, so that a paste never runs a command.
void Field_Paste(Util::LineEditData& line);
