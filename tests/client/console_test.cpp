// The console's scrollback, with the character grid's fixed width.
#include "client/client_fixture.h"
#include "client/console/console.h"
#include "core/command/legacy_command.h"
#include "core/log/log.h"

#include <filesystem>

using testing::ElementsAre;

namespace {

class Scrollback : public ClientTest {
protected:
    Scrollback()
    {
        SetColumns(10);
        Support::RunScript("clear");
    }
    ~Scrollback() override { cls.glconfig.windowWidth = 0; }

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
    Support::RunScript("searchDown nothing four");
    EXPECT_EQ(consoleState.scrollTarget, 3);
}

TEST_F(Scrollback, GrepRepeatsALongLineInPiecesThatKeepEachCharacterWhole)
{
    SetColumns(9000);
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
    Cmd::SetCurrentArgs(Cmd::Args("tokenised meanwhile"));
    Cmd_RestoreCurrentArgs();
    EXPECT_EQ(Cmd::GetCurrentArgs().Argv(1), "before");
}

TEST_F(Scrollback, TwoTogglesInOneFrameLeaveTheConsoleAsItWas)
{
    Support::RunScript("toggleConsole; toggleConsole");
    EXPECT_FALSE(cls.keyCatchers & KEYCATCH_CONSOLE);
    Support::RunScript("toggleConsole");
    EXPECT_TRUE(cls.keyCatchers & KEYCATCH_CONSOLE);
    Con_Close();
}

} // namespace
