// Script files, and the console line with its history and completion.
#include "core/console/field.h"
#include "core/console/history.h"
#include "core/text/utf8.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

using Support::RunScript;

namespace {

// Completes its argument as a module's command may, with text that would run commands of its own in the line.
const Cmd::FunctionCmd pickCmd(
    "t.pick", Cmd::BASE, "", [](const Cmd::Args&) {},
    [](int, const Cmd::Args&, std::string_view prefix) {
        Cmd::CompletionResult candidates;
        // Only the entries that begin with the prefix are kept. Of these, just alps and bravo can
        // stand in a line unescaped.
        Cmd::AddToCompletion(candidates, prefix,
                             {{"alpha;seta t.picked 1", ""},
                              {"al\"pha", ""},
                              {"a$b$", ""},
                              {"alpha beta", ""},
                              {"alps", "safe"},
                              {"bravo", ""}});
        return candidates;
    });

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
    // Script arguments count from zero, so $arg_1$ is the second one, "2;3", and its semicolon
    // does not cut the line. Both files finish before "echo after", and -q drops the "execing"
    // notice for b.cfg.
    EXPECT_EQ(RunScript("exec a.cfg 1 \"2;3\"; echo after"), "execing 'a.cfg'\n2 2;3 1 2;3 \nb \nafter \n");
    // Four commands give three messages, because -s silences the first failure. No extension is
    // added to "a", a lone -q is taken as a file name, and a path through ".." is refused even
    // though it leads to an existing file.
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
        // The line has no leading slash, so all of it becomes the argument of echo, semicolon
        // included.
        field.RunCommand("echo");
    }
    EXPECT_EQ(RunScript(""), "a; b \na; b \n");
    EXPECT_THAT(fs.Home().Read("conhistory"), AllOf(testing::StartsWith("89\n"), testing::EndsWith("599\na; b\n")));

    field.SetText(U"typed");
    field.HistoryPrev();
    // The first step back shows "a; b", the second 599. Going forward past the newest line brings
    // back the text that was typed.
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
    // The command nested in the alias is completed, and the player's backslash is kept. A
    // directory gets no space after it, so the path can be typed on.
    EXPECT_EQ(Completed(U"\\alias q exec s"), "\\alias q exec sub/");
    EXPECT_EQ(Completed(U"/listAli;"), "/listAli;");
    EXPECT_EQ(Completed(U""), "/");

    const Support::LogCapture log;
    // Two aliases match, so only their common start is inserted, spelled as in the first, with no
    // space to end the argument.
    EXPECT_EQ(Completed(U"/unalias z"), "/unalias Zoo");
    EXPECT_EQ(log.Text(), "^3-> ^*/unalias Zoo\n   Zoo  \n   zoom \n");
}

// A candidate that would not stay one argument of the line as it stands (Cmd::Escape would change it) is listed, never
// inserted: a module's completion, or a delay's name that a package gave, would otherwise put commands of theirs into
// the line that the player runs.
TEST_F(ConsoleTest, ACandidateThatIsNotOneWordIsListedNotInserted)
{
    RunScript("delay \"x;seta t.picked 1\" 1000 echo; delay xylophone 1000 echo");
    // For "a" the other matches are only listed, and alps, the one plain word, is completed in
    // full. For "a$" no plain word matches, so the line gains nothing but its slash.
    const std::tuple<std::u32string, std::string, std::string_view> cases[] = {
        {U"t.pick a$", "/t.pick a$", "a$b$"},       {U"t.pick a", "/t.pick alps ", "alpha;seta t.picked 1"},
        {U"t.pick b", "/t.pick bravo ", ""},        {U"undelay \"x;", "/undelay \"x;", "x;seta t.picked 1"},
        {U"undelay xy", "/undelay xylophone ", ""},
    };
    for (const auto& [typed, line, listed] : cases) {
        const Support::LogCapture log;
        EXPECT_EQ(Completed(typed), line);
        EXPECT_THAT(log.Text(), testing::HasSubstr(std::string(listed))) << line;
    }
    const Support::LogCapture log;
    EXPECT_EQ(Completed(U"t.pick al"), "/t.pick alps ");
    EXPECT_EQ(log.Text(), "^3-> ^*/t.pick alps \n   al\"pha                \n   alpha beta            \n"
                          "   alpha;seta t.picked 1 \n   alps                  safe\n");
    EXPECT_EQ(RunScript("t.picked"), "");
}

TEST_F(ConsoleTest, TheViewFollowsTheCursor)
{
    field.SetWidth(20);
    field.SetText(std::u32string(50, 'x'));
    EXPECT_EQ(field.GetScroll(), 46);
    field.DeletePrev(5);
    // The 45 characters left end before the view's old start at 46, so the view moves back to 30,
    // which keeps 15 of its 20 columns filled before the cursor.
    EXPECT_EQ(field.GetScroll(), 30);
}

} // namespace
