// The console's keys.
#include "client/input/console_keys.h"

#include "client/console/console.h"
#include "client/console/cvars.h"
#include "client/cvars.h"
#include "client/input/key_state.h"
#include "client/owned_text.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "core/command/command.h"
#include "core/log/log.h"
#include "core/text/utf8.h"

#include <SDL_clipboard.h>

#include <algorithm>
#include <memory>

using Keyboard::IsDown;

namespace {

// Counted in UTF-8 bytes, not characters: 341 characters of three bytes each fill it exactly, and
// the next one ends the paste.
constexpr size_t MAX_PASTE_BYTES = 1023;
constexpr char32_t DELETE_CHARACTER = 127;

// Up to this value of "con_scrollLock", running a line scrolls to the bottom.
constexpr int SCROLL_LOCK_FOLLOWS_INPUT = 1;

bool IsControl(char32_t c)
{
    return c < ' ' || c == DELETE_CHARACTER;
}

void ScrollForward(int lines)
{
    consoleState.scrollTarget = std::min(consoleState.scrollTarget + lines, consoleState.LastLine());
}

// scrollTarget is the index of the lowest line shown, so page - 1 is the furthest back that still
// fills the page. With 20 visible lines, going back 10 from 45 gives 35, and from 28 gives 18,
// which becomes 19. A text shorter than a page does not scroll back.
void ScrollBack(int lines)
{
    const int page = consoleState.visibleLines;
    if (std::ssize(consoleState.lines) >= page) {
        const int target = consoleState.scrollTarget - lines;
        consoleState.scrollTarget = target <= page ? page - 1 : target;
    }
}

void ScrollToBottom()
{
    consoleState.scrollTarget = consoleState.LastLine();
}

// Stops first where the text begins that is new since the console was opened.
void ScrollToTop()
{
    const int page = consoleState.visibleLines;
    const int marker = consoleState.lastLineWhenClosed;
    const int last = consoleState.LastLine();
    const bool isBelowMarker = marker != 0 && consoleState.scrollTarget > std::min(page, last) + marker;
    consoleState.scrollTarget = std::min(isBelowMarker ? page + marker : page - 1, last);
}

void TurnWheel(void (Console::Field::*browseHistory)(), void (*scroll)(int lines))
{
    if (IsDown(K_SHIFT)) {
        (g_consoleField.*browseHistory)();
        return;
    }
    scroll(consoleState.visibleLines / 2);
    // Ctrl adds a whole page to the half already scrolled: with 20 visible lines, one turn moves
    // 30.
    if (IsDown(K_CTRL)) {
        scroll(consoleState.visibleLines);
    }
}

void RunLine()
{
    if (con_scrollLock->integer <= SCROLL_LOCK_FOLLOWS_INPUT) {
        ScrollToBottom();
    }
    // The echo is logged before the command runs, so that it stands above the command's own
    // output.
    Log::Dispatch({Str::Format("]%s", Str::UTF32To8(g_consoleField.GetText()))});
    g_consoleField.RunCommand(cls.state == CONNSTATE_ACTIVE ? cl_consoleCommand->string : "");

    // The command may take long, and no game is drawing frames.
    if (cls.state == CONNSTATE_DISCONNECTED) {
        SCR_UpdateScreen();
    }
}

void ControlLetter(int32_t letter)
{
    switch (letter) {
    case 'l':
        return CL_BufferEngineText("clear");
    case 'p':
        return g_consoleField.HistoryPrev();
    case 'n':
        return g_consoleField.HistoryNext();
    case 'a':
        return g_consoleField.CursorStart();
    case 'e':
        return g_consoleField.CursorEnd();
    case 'c':
    case 'u':
        return g_consoleField.Clear();
    case 'd':
        return g_consoleField.DeleteNext();
    case 'k':
        // A count beyond any line's length deletes everything from the cursor to the end.
        return g_consoleField.DeleteNext(INT_MAX);
    case 'v':
        return Field_Paste(g_consoleField);
    }
}

void FunctionKey(int32_t number)
{
    const bool ctrl = IsDown(K_CTRL);
    switch (number) {
    case K_TAB:
        return g_consoleField.AutoComplete();
    case K_ENTER:
    case K_KP_ENTER:
        return RunLine();
    case K_UPARROW:
    case K_KP_UPARROW:
        return g_consoleField.HistoryPrev();
    case K_DOWNARROW:
    case K_KP_DOWNARROW:
        return g_consoleField.HistoryNext();
    case K_PGUP:
    case K_KP_PGUP:
        return ScrollBack(consoleState.visibleLines / 2);
    case K_PGDN:
    case K_KP_PGDN:
        return ScrollForward(consoleState.visibleLines / 2);
    case K_HOME:
        return ctrl ? ScrollToTop() : g_consoleField.CursorStart();
    case K_KP_HOME:
        return ctrl ? ScrollToTop() : void();
    case K_END:
        return ctrl ? ScrollToBottom() : g_consoleField.CursorEnd();
    case K_KP_END:
        return ctrl ? ScrollToBottom() : void();
    case K_MWHEELUP:
        return TurnWheel(&Console::Field::HistoryPrev, ScrollBack);
    case K_MWHEELDOWN:
        return TurnWheel(&Console::Field::HistoryNext, ScrollForward);
    case K_BACKSPACE:
        return g_consoleField.DeletePrev();
    case K_DEL:
        return g_consoleField.DeleteNext();
    case K_LEFTARROW:
        return g_consoleField.CursorLeft();
    case K_RIGHTARROW:
        return g_consoleField.CursorRight();
    case K_INS:
        if (IsDown(K_SHIFT)) {
            return Field_Paste(g_consoleField);
        }
        // The mode is shared by every field that Field_CharEvent types into, not kept per field.
        overstrikeModeOn = !overstrikeModeOn;
    }
}

} // namespace

void Console_Key(Keyboard::Key key)
{
    if (IsDown(K_ALT) || IsDown(K_COMMAND) || IsDown(K_MODE) || IsDown(K_WINDOWS)) {
        return;
    }
    // A character key without Ctrl matches neither branch, and nor does a key named by its
    // scancode, so a typed letter is not handled twice.
    if (key.kind == Keyboard::Key::Kind::CHARACTER && IsDown(K_CTRL)) {
        ControlLetter(key.id);
    } else if (key.kind == Keyboard::Key::Kind::KEYNUM) {
        FunctionKey(key.id);
    }
}

void Field_CharEvent(Util::LineEditData& line, char32_t c)
{
    // This test comes before the deletion, or an ignored character would still remove one in
    // overstrike mode.
    if (IsControl(c)) {
        return;
    }
    if (overstrikeModeOn) {
        line.DeleteNext();
    }
    line.AddChar(c);
}

void Field_Paste(Util::LineEditData& line)
{
    // SDL hands over a buffer that the caller must release with SDL_free, which the pointer does
    // on every way out.
    const std::unique_ptr<char, decltype(&SDL_free)> clipboard(SDL_GetClipboardText(), SDL_free);
    if (!clipboard) {
        return;
    }
    size_t bytes = 0;
    for (const char32_t c : Str::UTF8To32(Com_ClearForeignCharacters(clipboard.get()))) {
        bytes += Str::UTF32To8(c).size();
        // Checked before typing, so a character that does not fit is left out whole.
        if (bytes > MAX_PASTE_BYTES) {
            break;
        }
        // Field_CharEvent would drop a line feed and so join the words around it; as a blank it
        // keeps them apart.
        Field_CharEvent(line, IsControl(c) ? U' ' : c);
    }
}
