// The graphical console: its scrollback, its layout on the screen and its input line. Main thread only.
#pragma once

#include "core/console/field.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

// Widths in pixels.
struct consoleEdges_t {
    int top = 0;
    int bottom = 0;
    int sides = 0;
};

// Unlike a scrollback that keeps every line for the whole process, this one drops its oldest lines past this count: a
// module or a script that logs at every frame would otherwise grow the engine by hundreds of megabytes a minute. A long
// evening's play leaves a few thousand lines, and a listing of every cvar or command some 2,000; 16,384 is far past
// both.
inline constexpr int MAX_SCROLLBACK_LINES = 16'384;

// Unlike a line that grows with every colour code put in it, a line of the scrollback holds at most this many bytes.
// A line wraps by its bytes, so it is as long as the console is wide: some 950 columns on a 7,680-pixel screen at the
// 8-pixel grid, and 8,192 is far past that. On a real screen the scrollback thus holds at most some 16 MiB of text.
inline constexpr size_t MAX_SCROLLBACK_LINE_BYTES = 8192;

struct console_t {
    bool initialized = false;      // `columns` has been computed
    std::deque<std::string> lines; // as wrapped, with their colour codes, oldest first
    int lastLineWhenClosed = 0;
    int scrollTarget = 0;  // the line to be shown at the bottom
    float shownBottom = 0; // follows scrollTarget smoothly
    int columns = 0;
    int visibleLines = 0; // above the input line

    consoleEdges_t margin;
    consoleEdges_t border;
    consoleEdges_t padding;
    int height = 0;

    float openFraction = 0;
    bool consoleOpen = false; // it held the key catcher at the last frame
    float fadeAlpha = 0;

    int LastLine() const { return static_cast<int>(lines.size()) - 1; }
};

extern console_t consoleState;
extern Console::Field g_consoleField;
extern int g_console_field_width;

// Appends a line of the log, wrapped between words.
void Con_AppendLogLine(std::string_view line);

// Adapts the columns and the scrollback to the screen. False while there is no room for text.
bool Con_CheckResize();

// Sets g_console_field_width and the width of the input line.
void Con_SetFieldWidth(int characters);

// Computes the layout from the cvars, the font and openFraction.
void Con_UpdateConsoleState();

// Within a frame. Cvars that leave no room for text are reset.
void Con_DrawConsole();

// Unlike a hand-over that keeps whatever is logged until the next frame takes it, this one keeps at most these many
// lines and bytes and tells how many it left out: a thread that logs faster than the frames drain, or frames held up by
// a long load, would otherwise grow it without end. Between two frames the engine logs a few lines, a listing of every
// cvar some 2,000; more lines than the scrollback keeps could not all be shown, and 8 MiB is eight times what a module
// may log in one call.
inline constexpr size_t MAX_BUFFERED_LINES = MAX_SCROLLBACK_LINES;
inline constexpr size_t MAX_BUFFERED_BYTES = 8 << 20;

// Passes the lines logged since the last call, on any thread, to the scrollback and the client game module.
void Con_TakeLogLines();

// Advances opening, closing and scrolling by one frame.
void Con_AnimateConsole();

// Empties the input line and closes the console without animation. Does nothing unless the client runs.
void Con_Close();

void Con_ToggleConsole_f();
