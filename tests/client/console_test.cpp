// The console's scrollback, with the character grid's fixed width.
#include "client/client_fixture.h"
#include "client/console/console.h"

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

} // namespace
