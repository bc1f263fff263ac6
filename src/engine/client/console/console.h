// The graphical console: its scrollback, its layout on the screen and its input line. Main thread only.
#pragma once

#include "core/console/field.h"

#include <string>
#include <string_view>
#include <vector>

// Widths in pixels.
struct consoleEdges_t {
    int top = 0;
    int bottom = 0;
    int sides = 0;
};

struct console_t {
    bool initialized = false;       // `columns` has been computed
    std::vector<std::string> lines; // as wrapped, with their colour codes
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

// Passes the lines logged since the last call, on any thread, to the scrollback and the client game module.
void Con_TakeLogLines();

// Advances opening, closing and scrolling by one frame.
void Con_AnimateConsole();

// Empties the input line and closes the console without animation. Does nothing unless the client runs.
void Con_Close();

void Con_ToggleConsole_f();
