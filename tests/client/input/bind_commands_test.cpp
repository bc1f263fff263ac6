// What the binding commands let others do to the player's console line.
#include "client/console/console.h"
#include "client/input/input_test.h"
#include "client/state.h"
#include "core/text/utf8.h"
#include "support/scratch_file_system.h"

#include <regex>

using testing::HasSubstr;

namespace {

using EditBind = InputTest;

std::string ConsoleLine()
{
    return Str::UTF32To8(g_consoleField.GetText());
}

size_t Count(const std::string& text, const std::string& pattern)
{
    const std::regex regex(pattern);
    return std::distance(std::sregex_iterator(text.begin(), text.end(), regex), std::sregex_iterator());
}

// Only the player's editbind puts a binding into the line that Enter runs as the player's own: anyone else's would make
// the text of the binding the player's, and each later press would run it with the player's rights. Theirs changes
// nothing, with one warning for each asker.
TEST_F(EditBind, OnlyThePlayerPutsABindingIntoTheConsoleLine)
{
    Support::ScratchFileSystem fs;
    Support::RunScript("bind F5 \"echo a; seta t.edited 1\"");
    fs.LoadPak("editing", {{"editing.cfg", "editbind F5\neditbind F5\n"}});
    const std::string package = Support::RunScript("preset -q editing.cfg");
    const Support::LogCapture log;
    for (int run = 0; run < 2; run++) {
        {
            const Cmd::ModuleRequestScope module;
            Cmd::BufferCommandText("editbind F5");
        }
        Cmd::ExecuteCommandBuffer();
        Cmd::ExecuteOwnedCommand("editbind F5", {.remoteConsole = true});
        Cmd::ExecuteOwnedCommand("editbind F5", {});
    }
    const std::string others = log.Text();
    EXPECT_EQ(ConsoleLine(), "");
    EXPECT_EQ(cls.keyCatchers & KEYCATCH_CONSOLE, 0);
    EXPECT_EQ(Count(package, "Warn: Not putting a binding into the console line for a package's script"), 1);
    for (const std::string asker : {"a module", "the remote console", "no one"}) {
        EXPECT_EQ(Count(others, "Warn: Not putting a binding into the console line for " + asker), 1) << asker;
    }

    Cmd::ExecutePlayerCommand("editbind F5", Cmd::PlayerOrigin::TYPED);
    EXPECT_EQ(ConsoleLine(), "/bind F5 \"echo a; seta t.edited 1\"");
    EXPECT_NE(cls.keyCatchers & KEYCATCH_CONSOLE, 0);
}

} // namespace
