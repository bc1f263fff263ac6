// Script files, and the console line with its history and completion.
#include "core/console/field.h"
#include "core/console/history.h"
#include "core/text/utf8.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

using Support::RunScript;

namespace {

struct ConsoleTest : testing::Test {
    Support::ScratchFileSystem fs;
    Console::Field field;

    std::string Line() const { return Str::UTF32To8(field.GetText()); }

    std::string Completed(std::u32string text)
    {
        field.SetText(std::move(text));
        field.AutoComplete();
        return Line();
    }
};

TEST_F(ConsoleTest, ScriptsRunWithTheirArgumentsBeforeWhatWaits)
{
    fs.Home().Write("config/a.cfg", "echo $arg_count$ \"$arg_1$\" $arg_all$\npreset -q b.cfg");
    fs.LoadPak("base", {{"b.cfg", "echo b"}});
    EXPECT_EQ(RunScript("exec a.cfg 1 \"2;3\"; echo after"), "execing 'a.cfg'\n2 2;3 1 2;3 \nb \nafter \n");
    EXPECT_EQ(RunScript("exec -s a; exec a; exec -q; exec ../config/a.cfg"),
              "couldn't exec 'a'\ncouldn't exec '-q'\ncouldn't exec '../config/a.cfg'\n");
}

TEST_F(ConsoleTest, HistoryIsBrowsedAndItsNewestLinesSaved)
{
    std::string file;
    for (int i = 0; i < 600; i++) {
        file += std::to_string(i) + "\n";
    }
    fs.Home().Write("conhistory", file + "unfinished");
    Console::History::Load();

    for (int i = 0; i < 2; i++) {
        field.SetText(U"a; b");
        field.RunCommand("echo");
    }
    EXPECT_EQ(RunScript(""), "a; b \na; b \n");
    EXPECT_THAT(fs.Home().Read("conhistory"), AllOf(testing::StartsWith("89\n"), testing::EndsWith("599\na; b\n")));

    field.SetText(U"typed");
    field.HistoryPrev();
    field.HistoryPrev();
    EXPECT_EQ(Line(), "599");
    field.HistoryNext();
    field.HistoryNext();
    EXPECT_EQ(Line(), "typed");
}

TEST_F(ConsoleTest, CompletesTheLastCommandOfTheLine)
{
    fs.Home().Write("config/sub/x.cfg", "");
    RunScript("alias Zoo echo; alias zoom echo");
    EXPECT_EQ(Completed(U"echo é; listAli"), "/echo é; listAliases ");
    EXPECT_EQ(Completed(U"\\alias q exec s"), "\\alias q exec sub/");
    EXPECT_EQ(Completed(U"/listAli;"), "/listAli;");
    EXPECT_EQ(Completed(U""), "/");

    const Support::LogCapture log;
    EXPECT_EQ(Completed(U"/unalias z"), "/unalias Zoo");
    EXPECT_EQ(log.Text(), "^3-> ^*/unalias Zoo\n   Zoo  \n   zoom \n");
}

TEST_F(ConsoleTest, TheViewFollowsTheCursor)
{
    field.SetWidth(20);
    field.SetText(std::u32string(50, 'x'));
    EXPECT_EQ(field.GetScroll(), 46);
    field.DeletePrev(5);
    EXPECT_EQ(field.GetScroll(), 30);
}

} // namespace
