// The console's scrollback, with the character grid's fixed width.
#include "client/client_fixture.h"
#include "client/console/console.h"
#include "core/command/legacy_command.h"
#include "core/log/log.h"
#include "core/text/format.h"

#include <filesystem>

using testing::ElementsAre;

namespace {

// Feeds the console log lines and script commands, then checks the global consoleState, what a
// command prints or the file it writes. The fixture sets a window width that gives ten columns and
// clears the scrollback, so a test starts with no lines and calls SetColumns where it needs
// another width. Covered are wrapping, scrolling and searching, the bounds on lines and bytes, the
// hand-over from the log, grep, condump and the toggle.
class Scrollback : public ClientTest {
protected:
    Scrollback()
    {
        SetColumns(10);
        Support::RunScript("clear");
    }
    // cls is global and outlives the fixture, so the width goes back to 0 for whatever runs next.
    ~Scrollback() override { cls.glconfig.windowWidth = 0; }

    // A column takes 8 pixels, so 10 columns need a width of 80. The lines are wrapped anew in
    // Con_CheckResize, not by the assignment.
    static void SetColumns(int columns)
    {
        cls.glconfig.windowWidth = 8 * columns;
        Con_CheckResize();
    }
};

TEST_F(Scrollback, WrapsWordsAndCutsOldLinesWhenItNarrows)
{
    Con_AppendLogLine("first second\n0123456789ab");
    EXPECT_THAT(consoleState.lines, ElementsAre("first ", "second", "", "0123456789", "ab"));
    // Stored lines are cut one by one and not joined again: "0123456789" becomes "012345" and
    // "6789", and "ab" stays apart although "6789ab" would fit six columns.
    SetColumns(6);
    EXPECT_THAT(consoleState.lines, ElementsAre("first ", "second", "", "012345", "6789", "ab"));
}

TEST_F(Scrollback, FollowsNewTextOnlyFromTheBottom)
{
    for (const char* line : {"o^1ne", "two", "three"}) {
        Con_AppendLogLine(line);
    }
    EXPECT_EQ(consoleState.scrollTarget, 2);
    Support::RunScript("search one");
    Con_AppendLogLine("four");
    EXPECT_EQ(consoleState.scrollTarget, 0);
    // One matching word is enough: no line holds "nothing", but "four" is at index 3.
    Support::RunScript("searchDown nothing four");
    EXPECT_EQ(consoleState.scrollTarget, 3);
}

TEST_F(Scrollback, DropsItsOldestLinesPastItsBoundAndKeepsTheViewOnItsLine)
{
    for (int i = 0; i < MAX_SCROLLBACK_LINES; i++) {
        Con_AppendLogLine(i == 10 ? "marked" : std::to_string(i));
    }
    Support::RunScript("search marked");
    ASSERT_EQ(consoleState.scrollTarget, 10);
    // Five more lines push out "0" to "4", so "marked" moves from index 10 to 5 and scrollTarget
    // must move with it.
    for (int i = 0; i < 5; i++) {
        Con_AppendLogLine("new");
    }
    EXPECT_EQ(std::ssize(consoleState.lines), MAX_SCROLLBACK_LINES);
    EXPECT_EQ(consoleState.lines.front(), "5");
    EXPECT_EQ(consoleState.lines.back(), "new");
    EXPECT_EQ(consoleState.lines[consoleState.scrollTarget], "marked");

    // Narrowing makes more lines of the same text, and the oldest of them go.
    SetColumns(1);
    EXPECT_EQ(std::ssize(consoleState.lines), MAX_SCROLLBACK_LINES);
    EXPECT_EQ(consoleState.lines.back(), "w");
}

TEST_F(Scrollback, HoldsAtMostItsBoundInBytesALineWhateverItsColourCodes)
{
    SetColumns(9000);
    std::string codes;
    for (int i = 0; i < 100'000; i++) {
        codes += {'^', static_cast<char>('0' + i % 10)};
    }
    // Only the last of codes in a row colours anything.
    Con_AppendLogLine(codes + "x" + codes);
    EXPECT_THAT(consoleState.lines, ElementsAre("^9x^9"));

    std::string coloured;
    // Each round adds 12 bytes but two visible characters, 24,000 bytes and 4,000 characters in
    // all. These fit 9,000 columns, so only the bound in bytes can split the line.
    for (int i = 0; i < 2000; i++) {
        coloured += "^1a^#00ff00b";
    }
    Support::RunScript("clear");
    Con_AppendLogLine(coloured);
    std::string joined;
    for (const std::string& line : consoleState.lines) {
        EXPECT_LE(line.size(), MAX_SCROLLBACK_LINE_BYTES);
        joined += line;
    }
    // A split may neither lose a byte nor repeat a colour code at the start of the next line.
    EXPECT_EQ(joined, coloured);
}

TEST_F(Scrollback, TellsOfTheLinesThatCameFasterThanTheFramesTookThem)
{
    // As after the first frame, so that the lines are wrapped at the grid's width and not at the window's layout.
    consoleState.initialized = true;
    // Wide enough for the whole warning, which is compared as a single line below.
    SetColumns(200);
    const std::string mebibyte(1 << 20, 'x');
    const auto warning = [](int count) {
        return Str::Format("^3Warn: %d lines of the log were left out of the console here, as they came faster than it "
                           "showed them",
                           count);
    };
    struct Case {
        std::string_view line;
        size_t count;
        int leftOut;
    };
    // The short lines exceed the bound on their number by 3; the mebibyte lines exceed the bound
    // on bytes by one line.
    for (const auto& [line, count, leftOut] :
         {Case{"short", MAX_BUFFERED_LINES + 3, 3}, Case{mebibyte, MAX_BUFFERED_BYTES / mebibyte.size() + 1, 1}}) {
        // What earlier tests left waiting, in the log's slot and in the console's hand-over.
        Log::Dispatch({"before"}, Log::TO_GRAPHICAL_CONSOLE);
        Con_TakeLogLines();
        for (size_t i = 0; i < count; i++) {
            Log::Dispatch({std::string(line)}, Log::TO_GRAPHICAL_CONSOLE);
        }
        Con_TakeLogLines();
        ASSERT_GE(consoleState.lines.size(), 2u);
        EXPECT_EQ(consoleState.lines.back(), warning(leftOut));
        // Only the last character is compared, since the long line is wrapped into many.
        EXPECT_EQ(consoleState.lines.end()[-2].back(), line.back());
    }
}

TEST_F(Scrollback, GrepRepeatsALongLineInPiecesThatKeepEachCharacterWhole)
{
    SetColumns(9000);
    // The é takes bytes 4094 and 4095, counted from 0. A cut after 4095 bytes would split it, so
    // the first piece ends at 4094.
    const std::string line = "find" + std::string(4090, 'a') + "\u00e9" + std::string(10, 'b');
    Con_AppendLogLine(line);
    Con_AppendLogLine("other");
    const std::string printed = Support::RunScript("grep find");
    EXPECT_EQ(printed, line.substr(0, 4094) + "\n" + line.substr(4094) + "\n");
}

TEST_F(Scrollback, CondumpReportsADumpOnlyOnceItIsWritten)
{
    Con_AppendLogLine("^2kept");
    EXPECT_THAT(Support::RunScript("condump out.txt"), testing::HasSubstr("Dumped console text to condump/out.txt."));
    EXPECT_EQ(fs.Home().Read("condump/out.txt"), "kept\n");

    // Of 51 bytes each, so that some of these sizes end a failed write exactly where the stream's buffer fills.
    SetColumns(60);
    const std::string line(50, 'x');
    // Linux opens /dev/full but fails writes to it for lack of space, so the error comes after a
    // successful open. The link needs the condump directory, which the first dump has made.
    std::filesystem::create_symlink("/dev/full", fs.Home().Path("condump/full.txt"));
    for (const int count : {1, 81, 162, 243, 324, 1000}) {
        Support::RunScript("clear");
        for (int i = 0; i < count; i++) {
            Con_AppendLogLine(line);
        }
        const std::string printed = Support::RunScript("condump full.txt");
        EXPECT_THAT(printed, testing::HasSubstr("Couldn't write condump/full.txt.")) << count << " lines";
        EXPECT_THAT(printed, testing::Not(testing::HasSubstr("Dumped"))) << count << " lines";
        // The dump gives up at the first write that fails, rather than trying every line after it.
        int failedWrites = 0;
        for (size_t at = printed.find("FS_Write failed"); at != printed.npos;
             at = printed.find("FS_Write failed", at + 1)) {
            failedWrites++;
        }
        // None is fine too, as a short dump may stay in the buffer and fail only when that is
        // flushed.
        EXPECT_LE(failedWrites, 1) << count << " lines";
    }
    EXPECT_THAT(Support::RunScript("condump out.txt"), testing::HasSubstr("Dumped console text to condump/out.txt."));
    EXPECT_EQ(fs.Home().Read("condump/out.txt").size(), 1000 * (line.size() + 1));
}

TEST_F(Scrollback, ALineForTheGameKeepsTheArgumentsOfTheCommandRunLast)
{
    Cmd::SetCurrentArgs(Cmd::Args("said before"));
    Log::Notice("a line for the game");
    Con_TakeLogLines();
    // Overwrites the current arguments after the line was taken; if the restore did not undo this,
    // Argv(1) would be "meanwhile".
    Cmd::SetCurrentArgs(Cmd::Args("tokenised meanwhile"));
    Cmd_RestoreCurrentArgs();
    EXPECT_EQ(Cmd::GetCurrentArgs().Argv(1), "before");
}

TEST_F(Scrollback, TwoTogglesInOneFrameLeaveTheConsoleAsItWas)
{
    // Both toggles run in one script with no frame between them, so the second must already see
    // what the first did.
    Support::RunScript("toggleConsole; toggleConsole");
    EXPECT_FALSE(cls.keyCatchers & KEYCATCH_CONSOLE);
    Support::RunScript("toggleConsole");
    EXPECT_TRUE(cls.keyCatchers & KEYCATCH_CONSOLE);
    Con_Close();
}

} // namespace
