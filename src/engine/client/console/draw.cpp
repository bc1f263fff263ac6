// Drawing the console: its frame, the input line, the scrollback above it and the scroll bar.
#include "client/console/console.h"
#include "client/console/cvars.h"
#include "client/hunk_users.h"
#include "client/input/key_state.h"
#include "client/screen/text.h"
#include "client/state.h"
#include "core/clock.h"
#include "core/common.h"
#include "core/scope_guard.h"
#include "core/text/utf8.h"
#include "core/version.h"

#include <algorithm>
#include <cmath>

namespace {

// The opacity of what is not the text itself.
constexpr float DIMMED = 0.66f;

// The rows of the texts at the right edge.
enum StatusRow {
    // The numbers count rows down from the top of the text area. Rows 2, 5 and 7 stay empty as
    // gaps between the groups.
    ROW_GAME_VERSION = 0,
    ROW_ENGINE_VERSION = 1,
    ROW_DEBUG_BUFFER = 3,
    ROW_DEBUG_DISPLAY = 4,
    ROW_DEBUG_SCROLLBAR = 6,
    ROW_DEBUG_ANIMATION = 8,
};

// A read-only view of the shared state. Changes go through Con_UpdateConsoleState and
// Con_CheckResize, and show here at once.
const console_t& con = consoleState;

// The area of the text, by its baselines.
struct Rows {
    // The members are initialized in the order of their declaration, and later ones use earlier
    // ones: marks needs input, which needs descent. Keep that order. The values are a copy of the
    // layout at construction, so build this after the layout is final.
    int charHeight = SCR_ConsoleFontCharHeight();
    int descent = SCR_ConsoleFontDescent();
    int left = con.padding.sides + con.margin.sides;
    int top = con.margin.top + con.border.top + con.padding.top - descent - 1; // a row here is out of sight
    int input = con.margin.top + con.height - con.border.top - con.padding.bottom - descent - 1;
    int marks = input - charHeight; // between the scrollback and the input line

    // From 0 for a row that lies on an edge of the area to 1 for one that is wholly inside.
    float Opacity(float distanceFromEdge) const { return std::min(distanceFromEdge / charHeight, 1.0f); }
};

int ScreenWidth()
{
    return cls.glconfig.windowWidth;
}

// Puts the cvars back to their defaults and recomputes the layout at once, so that the checks that
// follow judge the new values.
void ResetCvars(std::initializer_list<const cvar_t*> cvars)
{
    for (const cvar_t* cvar : cvars) {
        Cvar_Reset(cvar->name);
    }
    Con_UpdateConsoleState();
}

// The console is where cvars are mended, so no value of its own may make it unusable.
void ComputeUsableLayout()
{
    constexpr float MAX_HEIGHT_PERCENT = 100;
    if (con_height->value > MAX_HEIGHT_PERCENT || con_height->value < 1) {
        ResetCvars({con_height});
    }
    // With a speed of zero or less the step in Con_AnimateConsole would be 0, and openFraction
    // would never move.
    if (con_animationSpeed->value <= 0) {
        ResetCvars({con_animationSpeed});
    }
    Con_UpdateConsoleState();
    // While the console slides, few or no visible lines are normal, so the count is judged on a
    // fully open console.
    if (con_height->value < con_margin->value || (con.visibleLines < 1 && con.openFraction == 1)) {
        ResetCvars({con_height, con_margin});
    }
    // On a 1920-pixel screen with a margin of 10, a horizontal padding of 300 gives padding.sides
    // 900 and margin.sides 30. That leaves 1920 - 1860 = 60 pixels against 600, so all three cvars
    // are reset.
    if (2 * con_horizontalPadding->value >= ScreenWidth() - 2 * (con.padding.sides + con.margin.sides)) {
        ResetCvars({con_horizontalPadding, con_borderWidth, con_margin});
    }
    // Comes last, so that the columns are fitted to the layout left by any reset.
    Con_CheckResize();
}

void DrawBackground()
{
    const Color::Color color = {con_colorRed->value, con_colorGreen->value, con_colorBlue->value,
                                con_colorAlpha->value * con.fadeAlpha};
    SCR_FillRect(con.margin.sides, con.margin.top, ScreenWidth() - 2 * con.margin.sides, con.height, color);
}

void DrawBorder()
{
    const Color::Color color = {con_borderColorRed->value, con_borderColorGreen->value, con_borderColorBlue->value,
                                con_borderColorAlpha->value * con.fadeAlpha};
    const auto [top, bottom, sides] = con.border;
    const int x = con.margin.sides;
    const int y = con.margin.top;
    const int width = ScreenWidth() - 2 * x;
    if (con_margin->integer == 0) {
        SCR_FillRect(0, con.height, width, bottom, color);
        return;
    }
    // Each edge takes one corner, so that no pixel is blended twice.
    SCR_FillRect(x - sides, y - top, width + sides, top, color);
    SCR_FillRect(x - sides, y, sides, con.height + bottom, color);
    SCR_FillRect(x + width, y - top, sides, con.height + top, color);
    // With a positive margin, top equals bottom and this strip starts right below the background.
    // With a negative one top is 0, so the strip covers the last pixel rows of the background
    // instead.
    SCR_FillRect(x, y + con.height + top - bottom, width + sides, bottom, color);
}

void ClipToInside()
{
    // The region is given as left, top, right and bottom. Its height follows con.height, so texts
    // at fixed rows from the top are cut off while the console slides.
    const float inset = con.margin.sides + con.border.sides;
    const float top = con.margin.top + con.border.top;
    const float region[] = {inset, top, ScreenWidth() - inset, top + con.height};
    re.RE_SetClipRegion(region);
}

// Aligns the text to the right by measuring it first and then drawing from its left end. It goes
// byte by byte, so the text should be plain ASCII, and colour codes are not interpreted.
void Con_DrawRightFloatingTextLine(int row, const Color::Color& color, std::string_view text)
{
    float x = ScreenWidth() - SCR_ConsoleFontStringWidth(text) - con.margin.sides - con.padding.sides;
    const int y = con.margin.top + con.border.top + con.padding.top + (row + 1) * SCR_ConsoleFontCharHeight();
    re.RE_SetColor(color);
    for (const unsigned char ch : text) {
        SCR_DrawConsoleFontUnichar(x, y, ch);
        x += SCR_ConsoleFontAdvance(ch);
    }
}

template <typename... Args>
void DrawDiagnostic(StatusRow row, std::string_view format, const Args&... args)
{
    if (con_debug->integer) {
        Con_DrawRightFloatingTextLine(row, Color::White, Str::Format(format, args...));
    }
}

void DrawStatusTexts()
{
    // Uses openFraction rather than fadeAlpha, so these texts fade in even when the console is set
    // to slide without fading.
    const Color::Color color = Color::White.WithAlpha(con.openFraction * DIMMED);
    Con_DrawRightFloatingTextLine(ROW_GAME_VERSION, color, com_version->resetString);
    Con_DrawRightFloatingTextLine(ROW_ENGINE_VERSION, color, Str::Format("Halvane Engine %s", Version::Release()));
    DrawDiagnostic(ROW_DEBUG_ANIMATION, "Animation: target %d current fraction %f alpha %f", int{con.consoleOpen},
                   con.openFraction, con.fadeAlpha);
}

// Returns where the typed text begins.
int DrawPrompt(const Rows& rows, const Color::Color& color)
{
    mvtime_t now;
    Com_RealTime(&now);
    // The colon shows in odd seconds and gives way to a space in even ones: "[14:05] ->" and "[14
    // 05] ->" with the default prompt.
    const std::string prompt =
        Str::Format("^0[^3%02d%c%02d^0]^* %s", now.tm_hour, now.tm_sec % 2 ? ':' : ' ', now.tm_min, con_prompt->string);
    SCR_DrawSmallStringExt(rows.left, rows.input, prompt, color, false);
    // Measured without the colour codes, which take up no room on the screen. The cap keeps a very
    // long con_prompt from pushing the start of the input beyond the screen's width.
    return static_cast<int>(
        std::min<float>(rows.left + SCR_ConsoleFontStringWidth(Color::StripColors(prompt)), ScreenWidth()));
}

void DrawCursor(float x, int baseline)
{
    constexpr int BLINK_BIT = 0x100;
    constexpr float WIDTH = 8;
    constexpr float BLOCK_HEIGHT = 16 / 1.3f;
    constexpr float UNDERLINE_HEIGHT = 2;
    // The bit flips every 256 ms, so the cursor is shown for that long and then hidden for as
    // long.
    if (!(cls.realTime & BLINK_BIT)) {
        const float height = overstrikeModeOn ? BLOCK_HEIGHT : UNDERLINE_HEIGHT;
        // Both shapes end 2 pixels below the baseline; the block merely reaches higher.
        SCR_FillRect(x, baseline + UNDERLINE_HEIGHT - height, WIDTH, height,
                     Color::White.WithAlpha(con.fadeAlpha * DIMMED));
    }
}

void DrawInputLine(const Rows& rows)
{
    // The line fades in as it slides clear of the top edge: with rows 16 pixels high, it has half
    // its opacity when it is 8 pixels below.
    const Color::Color color = Color::White.WithAlpha(rows.Opacity(rows.input - rows.top) * con.fadeAlpha);
    const int x = DrawPrompt(rows, color);

    const std::u32string_view text = g_consoleField.GetText();
    // substr throws if its start lies beyond the end of the text, hence the limit.
    const size_t scroll = std::min<size_t>(g_consoleField.GetScroll(), text.size());
    const std::u32string_view shown = text.substr(scroll, g_consoleField.GetWidth() - 1);
    const std::string shownText = Str::UTF32To8(shown);
    SCR_DrawSmallStringExt(x, rows.input, shownText, color, true);

    // A bar under the line tells which part of a longer text it shows.
    if (shown.size() < text.size()) {
        constexpr Color::Color BAR_COLOR = Color::Yellow.WithAlpha(0.25f);
        constexpr int BAR_OFFSET = 3;
        constexpr int BAR_HEIGHT = 2;
        // The width of the shown part stands for the whole text. With 80 of 200 characters shown
        // in 640 pixels, each counts for 3.2 pixels; scrolled by 50, the bar starts at 160 and is
        // 256 wide.
        const float perCharacter = SCR_ConsoleFontStringWidth(shownText) / text.size();
        SCR_FillRect(x + scroll * perCharacter, rows.input + BAR_OFFSET, shown.size() * perCharacter, BAR_HEIGHT,
                     BAR_COLOR);
    }
    // The cursor position counts from the start of the whole text, so the hidden characters are
    // taken off.
    const std::u32string_view beforeCursor = shown.substr(0, g_consoleField.GetCursorPos() - scroll);
    DrawCursor(x + SCR_ConsoleFontStringWidth(Str::UTF32To8(beforeCursor)), rows.input);
}

// Tells that there is newer text below the view.
void DrawScrollMarks(const Rows& rows)
{
    constexpr int COLUMNS_PER_MARK = 4;
    constexpr float FIRST_COLUMN = 1.5f;
    const float advance = SCR_ConsoleFontAdvance('^');
    re.RE_SetColor(Color::White.WithAlpha(con.fadeAlpha * DIMMED));
    // The marks stand at columns 1.5, 5.5, 9.5 and so on.
    for (int column = 0; column < con.columns; column += COLUMNS_PER_MARK) {
        SCR_DrawConsoleFontUnichar(rows.left + (column + FIRST_COLUMN) * advance, rows.marks, '^');
    }
}

// Sets apart what has arrived since the console was last closed.
void DrawUnreadSeparator(float y)
{
    const int inset = con.padding.sides / 2 + con.border.sides;
    // Ends to the left of the scroll bar, at a distance of padding.sides plus border.sides.
    const int width =
        ScreenWidth() - 2 * (con.border.sides + con.padding.sides + con.margin.sides) - con.border.sides - inset;
    SCR_FillRect(con.margin.sides + inset, y, width, 1, {0.8f, 0, 0, 0.5f * con.fadeAlpha});
}

void DrawScrollback(const Rows& rows)
{
    const auto bottom = static_cast<int>(std::floor(con.shownBottom));
    DrawDiagnostic(ROW_DEBUG_BUFFER, "Buffer (lines): ScrollbackLength %d", con.lines.size());
    DrawDiagnostic(ROW_DEBUG_DISPLAY, "Display (lines): From %d to %d (%d a %i px)", bottom - con.visibleLines, bottom,
                   con.visibleLines, rows.charHeight);
    if (bottom < con.LastLine()) {
        DrawScrollMarks(rows);
    }

    // Between two whole lines, the next one is on its way up from the row of the marks.
    const float fraction = con.shownBottom - bottom;
    int index = fraction > 0 ? bottom + 1 : bottom;
    float y = rows.marks - (fraction > 0 ? fraction : 1) * rows.charHeight;
    // Goes from the newest line upwards until the area or the scrollback ends. An empty scrollback
    // has LastLine() at -1, so nothing is drawn for it.
    for (; index >= 0 && y > rows.top; index--, y -= rows.charHeight) {
        // The view can reach past the newest line. Such a row is left blank but still takes its
        // height.
        if (index > con.LastLine()) {
            continue;
        }
        if (index == con.lastLineWhenClosed - 1 && con.lastLineWhenClosed != con.LastLine()) {
            DrawUnreadSeparator(y + rows.descent);
        }
        // A row fades near either edge, so lines appear and vanish gradually while scrolling.
        const float alpha = con.fadeAlpha * rows.Opacity(std::min(rows.marks - y, y - rows.top));
        SCR_DrawSmallStringExt(rows.left, static_cast<int>(std::floor(y + 0.5f)), con.lines[index],
                               Color::White.WithAlpha(alpha), false);
    }
}

void DrawScrollbar()
{
    constexpr float END_GAP = 0.1f; // of the text's height, above and below
    const float textHeight = con.height - con.padding.top - con.padding.bottom;
    const float height = (1 - 2 * END_GAP) * textHeight;
    const float width = 2 * con.border.sides;
    const float x = ScreenWidth() - con.margin.sides - con.padding.sides - width;
    const float y = con.margin.top + con.padding.top + con.border.top + END_GAP * textHeight;
    SCR_FillRect(x, y, width, height, {0.2f, 0.2f, 0.2f, 0.75f * con.fadeAlpha});

    const int lines = con.LastLine() + 1;
    // visibleLines can be negative while the console slides, and can exceed the number of lines
    // when there are few.
    const int shown = std::clamp(con.visibleLines, 0, lines);
    const float handle = lines > 0 ? height * shown / lines : 0;
    // With 200 lines, 50 of them shown and a bar of 400 pixels, the handle is 100 high;
    // shownBottom at 125 puts it at 75 * 300 / 150 = 150. If everything fits, the divisor would be
    // 0, so the position is simply 0.
    const float position = lines > shown ? (con.shownBottom - shown) * (height - handle) / (lines - shown) : 0;
    Color::Color color = Color::MdGrey.WithAlpha(con.fadeAlpha);
    // Scrolled beyond the first page, the handle stays at the top and changes its colour.
    if (position < 0) {
        color.red *= -position;
    }
    SCR_FillRect(x, y + std::max(position, 0.0f), width, handle, color);
    DrawDiagnostic(ROW_DEBUG_SCROLLBAR, "Scrollbar (px): Size %d HandleSize %d Position %d", static_cast<int>(height),
                   static_cast<int>(handle), static_cast<int>(position));
}

} // namespace

void Con_DrawConsole()
{
    // Must come first, since everything below reads the layout it settles.
    ComputeUsableLayout();
    DrawBackground();
    DrawBorder();

    // The border lies partly outside this region, so it is drawn before clipping starts.
    ClipToInside();
    // The clip region and colour belong to the renderer and would otherwise carry over to whatever
    // is drawn next.
    const Util::ScopeGuard restore([] {
        re.RE_SetClipRegion(nullptr);
        re.RE_SetColor(Color::White);
    });
    DrawStatusTexts();

    const Rows rows;
    // While the console slides open, the input line gets room first and the scrollback one row
    // later.
    if (rows.input > rows.top) {
        DrawInputLine(rows);
    }
    if (rows.marks > rows.top) {
        DrawScrollback(rows);
        DrawScrollbar();
    }
}
