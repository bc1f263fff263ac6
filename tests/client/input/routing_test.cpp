// Where key events go, and what they do to the console.
#include "client/console/console.h"
#include "client/input/input_test.h"
#include "client/input/routing.h"
#include "client/movement/buttons.h"
#include "client/state.h"
#include "core/command/command.h"

using Keyboard::Key;
using Support::RunScript;

namespace {

using Routing = InputTest;

TEST_F(Routing, OpeningTheConsoleReleasesButtonsAndVoidsQueuedPresses)
{
    RunScript("bind w +forward; bind s +back");
    Send("w", true);
    EXPECT_TRUE(kb[KB_FORWARD].active);

    // Both events are routed before any queued command runs, so the press of "s" is still waiting
    // when the console opens. RunScript then runs the queue, and the press must no longer take
    // effect.
    CL_KeyEvent(Keyboard::StringToKey("s"), true, 100);
    CL_KeyEvent(Key::FromKeyNum(K_CONSOLE), true, 100);
    RunScript("");
    EXPECT_EQ(cls.keyCatchers, KEYCATCH_CONSOLE);
    EXPECT_FALSE(kb[KB_FORWARD].active || kb[KB_BACK].active);

    Send("a", true);
    Send("w", false);
    // Only "a" counts as down. The presses from before the console opened are forgotten, and the
    // late release of "w" must not be taken off the count for "a".
    EXPECT_EQ(anykeydown, 1);
    Send("w", true);
    EXPECT_FALSE(kb[KB_FORWARD].active);
    consoleState.consoleOpen = true; // as the next frame notes
    Tap("ESCAPE");
    EXPECT_EQ(cls.keyCatchers, 0);
}

// Print whose they run as, and whether at the window.
void PrintWhose(const Cmd::Args& args)
{
    const bool atTheWindow = Cmd::RunningPlayerOrigin() == Cmd::PlayerOrigin::WINDOW;
    Cmd::Print("%s %s%s", args.Argv(0), Cmd::DescribeOwner(Cmd::RunningCommandOwner()),
               atTheWindow ? " at the window" : "");
}
// These two only print, so a shortcut shows whose command it runs without ending or hiding the
// program.
const Cmd::FunctionCmd quitCmd("quit", Cmd::BASE, "", PrintWhose);
const Cmd::FunctionCmd minimizeCmd("minimize", Cmd::BASE, "", PrintWhose);

// COMMAND with Q is the player's quit, as the window's close is; the other shortcuts are the engine's own fixed texts.
TEST_F(Routing, ShortcutsRunAsThePlayersQuitOrTheEnginesOwnWork)
{
    Send("COMMAND", true);
    EXPECT_EQ(Send("char:q", true), "quit the player at the window\n");
    Send("COMMAND", true);
    EXPECT_EQ(Send("TAB", true), "minimize the engine\n");
}

TEST_F(Routing, ABindingCannotSwallowTheResetOfTheKeyData)
{
    // The binding leaves a block comment open, which would run on over text joined behind it. The
    // key data must still be reset afterwards, so plusCommand ends valid but without a key.
    Keyboard::SetBinding(Key::FromCharacter('$'), 0, "echo hello /* open");
    EXPECT_EQ(Send("char:$", true), "hello \n");
    EXPECT_TRUE(plusCommand.valid && !plusCommand.key.IsValid());
}

TEST_F(Routing, PasteIsOneCleanLineOfLimitedLength)
{
    cls.keyCatchers = KEYCATCH_CONSOLE;
    Send("CTRL", true);
    // The newline becomes a space. The stray byte, the overlong zero, the byte order mark, the
    // surrogate, the control character U+0085 and the cut-off last byte all vanish, which leaves
    // "a bé".
    SDL_SetClipboardText("a\nb\xFF\xC0\x80\xEF\xBB\xBF\xED\xA0\x80\xC2\x85é\xC3");
    Tap("char:v");
    EXPECT_EQ(g_consoleField.GetText(), U"a bé");

    // The cursor goes to the start of the line and INS turns on overwriting, so "xy" replaces "a "
    // and "a bé" becomes "xybé". The second INS turns it off again for the paste that follows.
    Tap("char:a");
    Tap("INS");
    SDL_SetClipboardText("xy");
    Tap("char:v");
    Tap("INS");
    EXPECT_EQ(g_consoleField.GetText(), U"xybé");

    Tap("char:u");
    // é would take bytes 1023 and 1024. It is left out whole, not cut in half, and the "x" behind
    // it is not pulled forward to fill the gap.
    SDL_SetClipboardText((std::string(1022, 'x') + "éx").c_str());
    Tap("char:v");
    EXPECT_EQ(g_consoleField.GetText(), std::u32string(1022, 'x'));
}

TEST_F(Routing, ScrollingStaysWithinTheScrollback)
{
    cls.keyCatchers = KEYCATCH_CONSOLE;
    // CTRL is never released, so it is held for every case below.
    Send("CTRL", true);
    // With 10 visible lines out of 100, the target stays from 9 to 99; with 5 lines it stays at 4.
    // A marker at 40 makes HOME stop at 50 first, and a second HOME goes on to 9.
    const struct {
        int lines, marker, from;
        std::string_view key;
        int to;
    } cases[] = {
        {100, 0, 99, "PGUP", 94},     {100, 0, 15, "PGUP", 9},    {5, 0, 4, "PGUP", 4},     {100, 0, 97, "PGDN", 99},
        {100, 0, 99, "HOME", 9},      {100, 40, 99, "HOME", 50},  {100, 40, 50, "HOME", 9}, {5, 0, 4, "HOME", 4},
        {100, 0, 99, "MWHEELUP", 84}, {100, 0, 20, "KP_END", 99},
    };
    for (const auto& [lines, marker, from, key, to] : cases) {
        consoleState.lines.resize(lines);
        consoleState.visibleLines = 10;
        consoleState.lastLineWhenClosed = marker;
        consoleState.scrollTarget = from;
        Tap(key);
        EXPECT_EQ(consoleState.scrollTarget, to) << key << " from " << from << " of " << lines;
    }
}

} // namespace
