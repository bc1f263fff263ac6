// Where the console lies on the screen, and how it opens, closes and scrolls.
#include "client/client.h"
#include "client/console/console.h"
#include "client/console/cvars.h"
#include "client/screen/text.h"
#include "client/state.h"

#include <algorithm>
#include <cmath>

namespace {

// The bits of "con_animationType".
constexpr int ANIMATION_SLIDE = 1;
constexpr int ANIMATION_FADE = 2;

// The screen in whose units margins are given.
constexpr float VIRTUAL_WIDTH = 640;
constexpr float VIRTUAL_HEIGHT = 480;

constexpr float PADDING_PER_MARGIN = 0.3f;
constexpr int MIN_BOTTOM_PADDING = 3;
constexpr int MIN_ROWS = 3;
constexpr int ROWS_BELOW_SCROLLBACK = 2; // the input line, and the row that marks a scrolled view

// Whole pixels, within a range in which the layout's sums cannot overflow.
int Pixels(float length)
{
    constexpr float LIMIT = 1 << 20;
    // Clamping does not remove a NaN, and converting one to int is undefined, so it is handled
    // first.
    return std::isnan(length) ? 0 : static_cast<int>(std::clamp(length, -LIMIT, LIMIT));
}

void ComputeEdges(console_t& con)
{
    const float scaleX = static_cast<float>(cls.glconfig.windowWidth) / VIRTUAL_WIDTH;
    const float scaleY = static_cast<float>(cls.glconfig.windowHeight) / VIRTUAL_HEIGHT;
    const float margin = con_margin->value;
    // The sides take the margin's absolute value while top and bottom take 0 for a negative one.
    // At 1920 x 1080 a margin of 10 gives 30 pixels at the sides and 22 above; -10 gives 30 and 0.
    const float horizontal = scaleX * std::abs(margin);
    const float vertical = scaleY * std::max(margin, 0.0f);

    con.border.bottom = std::max(Pixels(con_borderWidth->value), 0);
    // Without a positive margin the console starts at the top of the screen, and just its bottom
    // edge has a border.
    con.border.top = con.border.sides = margin > 0 ? con.border.bottom : 0;

    con.margin.top = con.margin.bottom = Pixels(vertical);
    con.margin.sides = Pixels(horizontal);

    con.padding.top = Pixels(vertical * PADDING_PER_MARGIN);
    con.padding.bottom = std::max(con.padding.top, MIN_BOTTOM_PADDING);
    con.padding.sides = Pixels(con_horizontalPadding->integer ? scaleX * con_horizontalPadding->value
                                                              : horizontal * PADDING_PER_MARGIN);
}

// Of the open console, so that it holds whole rows.
int FullHeight(const console_t& con, int charHeight)
{
    const int paddings = con.padding.top + con.padding.bottom;
    const int available = cls.glconfig.windowHeight - 2 * con.margin.top - con.border.top - con.border.bottom;
    const int usable = Pixels(static_cast<float>(1.0 * available * con_height->integer * 0.01));
    // Cuts off the part of a row left over: 568 usable pixels, paddings of 12, a descent of 4 and
    // rows of 20 leave a remainder of 12, so the height is 556.
    const int height = usable - (usable - SCR_ConsoleFontDescent() - paddings) % charHeight;
    // Three rows are the two below the scrollback and one line of text.
    return std::max(height, MIN_ROWS * charHeight + paddings);
}

void AnimateOpening(console_t& con, double step)
{
    // The step is a share of the whole way: at speed 3, a frame of 16 ms moves 0.048, so opening
    // takes 21 frames.
    const double fraction = con.openFraction + (con.consoleOpen ? step : -step);
    const bool animated = con_animationType->integer != 0;
    con.openFraction = static_cast<float>(animated ? std::clamp(fraction, 0.0, 1.0) : con.consoleOpen);
    if (!con.consoleOpen && con.openFraction == 0) {
        con.lastLineWhenClosed = con.LastLine();
    }
}

// The farther the target, the faster.
void AnimateScrolling(console_t& con, double step)
{
    constexpr double SCROLL_SPEED = 5;
    constexpr double MIN_DISTANCE = 0.5;
    const double distance = con.scrollTarget - static_cast<double>(con.shownBottom);
    // Ten lines away, a step of 0.048 moves 2.4 lines. The minimum distance keeps the speed from
    // dying away near the target.
    const double move = std::max(std::abs(distance), MIN_DISTANCE) * SCROLL_SPEED * step;
    // A move that would reach or pass the target lands on it instead, and a closed console jumps
    // there directly.
    if (con.openFraction > 0 && con_animationType->integer && move < std::abs(distance)) {
        con.shownBottom += static_cast<float>(std::copysign(move, distance));
    } else {
        con.shownBottom = static_cast<float>(con.scrollTarget);
    }
}

} // namespace

void Con_UpdateConsoleState()
{
    console_t& con = consoleState;
    // The edges come first because FullHeight subtracts them. The font must be loaded by now,
    // since its character height is used as a divisor.
    ComputeEdges(con);
    con.fadeAlpha = con_animationType->integer & ANIMATION_FADE ? con.openFraction : 1;

    const int charHeight = SCR_ConsoleFontCharHeight();
    con.height = FullHeight(con, charHeight);
    if (con_animationType->integer & ANIMATION_SLIDE) {
        con.height = Pixels(con.openFraction * static_cast<float>(con.height));
    }
    // The minimum of three rows can be taller than a very low window.
    con.height = std::min(con.height, cls.glconfig.windowHeight);
    con.visibleLines = (con.height - con.padding.top - con.padding.bottom) / charHeight - ROWS_BELOW_SCROLLBACK;
}

void Con_AnimateConsole()
{
    // Read before the animation, which moves towards this state.
    consoleState.consoleOpen = cls.keyCatchers & KEYCATCH_CONSOLE;
    const double step = std::max(0.0, 0.001 * cls.realFrameTime * con_animationSpeed->value);
    AnimateOpening(consoleState, step);
    AnimateScrolling(consoleState, step);
}

void Con_Close()
{
    if (!CL_IsRunning()) {
        return;
    }
    g_consoleField.Clear();
    // If this bit stayed set, the next Con_AnimateConsole would open the console again.
    cls.keyCatchers &= ~KEYCATCH_CONSOLE;
    consoleState.consoleOpen = false;
    consoleState.openFraction = 0;
}
