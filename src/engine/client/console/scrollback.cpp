// The console's text: wrapping lines as they arrive, and again when the width changes.
#include "client/console/console.h"
#include "client/console/cvars.h"
#include "client/screen/text.h"
#include "client/state.h"
#include "core/text/color.h"

#include <algorithm>
#include <optional>

namespace {

using Kind = Color::Token::Kind;

constexpr int DEFAULT_COLUMNS = 78;

// "[hh:mm] " before the prompt, and the cursor after the text.
constexpr int INPUT_LINE_OVERHEAD = 9;

// From this value of "con_scrollLock" on, new text never scrolls.
constexpr int SCROLL_NEVER = 3;

// Drops the oldest lines past the bound, keeping the view and the marks on the lines they were on.
void DropOldestLines()
{
    console_t& con = consoleState;
    const int excess = static_cast<int>(std::ssize(con.lines)) - MAX_SCROLLBACK_LINES;
    if (excess <= 0) {
        return;
    }
    con.lines.erase(con.lines.begin(), con.lines.begin() + excess);
    con.scrollTarget = std::max(con.scrollTarget - excess, 0);
    con.shownBottom = std::max(con.shownBottom - static_cast<float>(excess), 0.0f);
    con.lastLineWhenClosed = std::max(con.lastLineWhenClosed - excess, 0);
}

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
    DropOldestLines();
}

int VisibleLength(std::string_view text)
{
    int length = 0;
    for (const Color::Token& token : Color::TokenIterator(text)) {
        length += token.kind != Kind::Color;
    }
    return length;
}

// Fills the newest line of the scrollback with the tokens of one log line.
class LineWriter {
public:
    LineWriter() { NewLine(); }

    void NewLine()
    {
        StartLine();
        codesStart.reset();
    }

    // Starts a new line unless the current one has room for more than that many bytes.
    void MakeRoom(int bytes)
    {
        if (std::ssize(Current()) + bytes >= consoleState.columns) {
            NewLine();
        }
    }

    void Put(const Color::Token& token)
    {
        // Unlike a line that keeps every colour code it is given, codes in a row keep only the last: the others colour
        // nothing, and a line made of codes alone would otherwise never wrap.
        if (token.kind == Kind::Color && codesStart) {
            Current().resize(*codesStart);
        }
        if (Current().size() + token.raw.size() > MAX_SCROLLBACK_LINE_BYTES) {
            NewLine();
        }
        if (token.kind != Kind::Color) {
            codesStart.reset();
        } else if (!codesStart) {
            codesStart = Current().size();
        }
        Current() += token.raw;
    }

    std::string& Current() { return consoleState.lines.back(); }

private:
    std::optional<size_t> codesStart; // where the colour codes at the end of the current line begin
};

std::deque<std::string> Rewrap(const std::deque<std::string>& lines, int columns)
{
    std::deque<std::string> wrapped;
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
        con.lines.erase(con.lines.begin(),
                        con.lines.end() - std::min<int>(std::ssize(con.lines), MAX_SCROLLBACK_LINES));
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
    LineWriter writer;
    int restOfWord = 0;
    for (const Color::Token& token : Color::TokenIterator(line)) {
        if (token.kind == Kind::Color) {
            writer.Put(token);
            continue;
        }
        if (restOfWord == 0) {
            const std::string_view rest = line.substr(token.raw.data() - line.data());
            restOfWord = VisibleLength(rest.substr(0, rest.find_first_of(" \t\n\r")));
            writer.MakeRoom(restOfWord);
        }
        if (token.raw.starts_with('\n')) {
            writer.NewLine();
            continue;
        }
        writer.Put(token);
        restOfWord = std::max(restOfWord - 1, 0);
        writer.MakeRoom(0);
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
