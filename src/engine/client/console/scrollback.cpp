// The console's text: wrapping lines as they arrive, and again when the width changes.
#include "client/console/console.h"
#include "client/console/cvars.h"
#include "client/screen/text.h"
#include "client/state.h"
#include "core/text/color.h"

#include <algorithm>

namespace {

using Kind = Color::Token::Kind;

constexpr int DEFAULT_COLUMNS = 78;

// "[hh:mm] " before the prompt, and the cursor after the text.
constexpr int INPUT_LINE_OVERHEAD = 9;

// From this value of "con_scrollLock" on, new text never scrolls.
constexpr int SCROLL_NEVER = 3;

void StartLine()
{
    console_t& con = consoleState;
    const int lock = con_scrollLock ? con_scrollLock->integer : 0;
    if (lock <= 0) {
        con.scrollTarget = con.LastLine() + 1;
    } else if (lock < SCROLL_NEVER && con.scrollTarget >= con.LastLine()) {
        con.scrollTarget++;
    }
    con.lines.emplace_back();
}

int VisibleLength(std::string_view text)
{
    int length = 0;
    for (const Color::Token& token : Color::TokenIterator(text)) {
        length += token.kind != Kind::Color;
    }
    return length;
}

// Starts a new line unless the current one has room for more than that many bytes.
void MakeRoom(int bytes)
{
    if (std::ssize(consoleState.lines.back()) + bytes >= consoleState.columns) {
        StartLine();
    }
}

std::vector<std::string> Rewrap(const std::vector<std::string>& lines, int columns)
{
    std::vector<std::string> wrapped;
    for (const std::string& line : lines) {
        wrapped.emplace_back();
        int length = 0;
        for (const Color::Token& token : Color::TokenIterator(line)) {
            if (token.kind != Kind::Color && ++length > columns) {
                wrapped.emplace_back();
                length = 1;
            }
            wrapped.back() += token.raw;
        }
    }
    return wrapped;
}

int ColumnsThatFit()
{
    if (cls.glconfig.windowWidth == 0) {
        return 0;
    }
    const int width = cls.glconfig.windowWidth - 2 * (consoleState.padding.sides + consoleState.margin.sides);
    return static_cast<int>(static_cast<float>(width) / SCR_ConsoleFontAdvance('W'));
}

void SetColumns(int columns)
{
    console_t& con = consoleState;
    if (columns <= 0) {
        con.columns = DEFAULT_COLUMNS;
        con.lines.clear();
        con.scrollTarget = 0;
    } else {
        con.columns = columns;
        con.lines = Rewrap(con.lines, columns);
        con.scrollTarget = con.LastLine();
    }
    con.shownBottom = static_cast<float>(con.scrollTarget);
}

} // namespace

console_t consoleState;
Console::Field g_consoleField;
int g_console_field_width = DEFAULT_COLUMNS;

void Con_AppendLogLine(std::string_view line)
{
    StartLine();
    int restOfWord = 0;
    for (const Color::Token& token : Color::TokenIterator(line)) {
        if (token.kind == Kind::Color) {
            consoleState.lines.back() += token.raw;
            continue;
        }
        if (restOfWord == 0) {
            const std::string_view rest = line.substr(token.raw.data() - line.data());
            restOfWord = VisibleLength(rest.substr(0, rest.find_first_of(" \t\n\r")));
            MakeRoom(restOfWord);
        }
        if (token.raw.starts_with('\n')) {
            StartLine();
            continue;
        }
        consoleState.lines.back() += token.raw;
        restOfWord = std::max(restOfWord - 1, 0);
        MakeRoom(0);
    }
}

bool Con_CheckResize()
{
    const int columns = ColumnsThatFit();
    if (columns != consoleState.columns || columns <= 0) {
        SetColumns(columns);
    }
    if (con_prompt) {
        Con_SetFieldWidth(consoleState.columns - INPUT_LINE_OVERHEAD - VisibleLength(con_prompt->string));
    }
    return columns > 0;
}

void Con_SetFieldWidth(int characters)
{
    g_console_field_width = characters;
    g_consoleField.SetWidth(std::max(characters, 1));
}
