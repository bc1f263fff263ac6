// The text that every exec of one of the player's files reads in place of it runs as that file, until the engine has
// written the file again.
#include "core/command/command.h"
#include "core/script/exec.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

// Each probe's argument, with the player's file whose text runs it.
std::vector<std::string> probes;
const Cmd::FunctionCmd runningFileProbeCmd("runningFileProbe", Cmd::BASE, "", [](const Cmd::Args& args) {
    probes.push_back(args.Argv(1) + " in " + std::string(Cmd::RunningPlayersFile()));
});

struct PlayersFileInPlaceTest : testing::Test {
    Support::ScratchFileSystem fs;

    PlayersFileInPlaceTest()
    {
        probes.clear();
        fs.Home().Write("config/keybindings.cfg", "runningFileProbe disk");
    }

    // As the start runs the player's file.
    static std::string StartsRun(std::string_view exec)
    {
        const Support::LogCapture log;
        Cmd::BufferPlayerCommands(exec, false, Cmd::PlayerOrigin::PLAYERS_FILES);
        Cmd::ExecuteCommandBuffer();
        return log.Text();
    }
};

// A package's default.cfg that runs the player's file before the start's run, the start's own, the player's
// autoexec.cfg that runs it again, and a later exec all read the text, whoever runs them, until the file is written.
TEST_F(PlayersFileInPlaceTest, EveryExecReadsItUntilTheFileIsWritten)
{
    fs.LoadPak("base", {{"default.cfg", "exec -q keybindings.cfg"}});
    fs.Home().Write("config/autoexec.cfg", "exec -q Keybindings.cfg");
    Support::RunScript("set t.word expanded");
    Cmd::ReadInPlaceOfPlayersFile("keybindings.cfg", "runningFileProbe $t.word$");
    Support::RunScript("preset -q default.cfg");
    const std::string log = StartsRun("exec -f KEYBINDINGS.cfg; exec -q autoexec.cfg");
    EXPECT_THAT(log, HasSubstr("execing 'KEYBINDINGS.cfg'"));
    Support::RunScript("exec -q keybindings.cfg");
    EXPECT_THAT(probes, ElementsAre("expanded in keybindings.cfg", "expanded in KEYBINDINGS.cfg",
                                    "expanded in Keybindings.cfg", "expanded in keybindings.cfg"));

    probes.clear();
    Cmd::ReadPlayersFileFromDisk("KEYBINDINGS.CFG");
    StartsRun("exec -q keybindings.cfg");
    Support::RunScript("exec -q keybindings.cfg");
    EXPECT_THAT(probes, ElementsAre("disk in keybindings.cfg", "disk in keybindings.cfg"));
}

// Too large, the text is refused at every exec, and marks the file, until a fresh file is written in its place.
TEST_F(PlayersFileInPlaceTest, ItsReadAndItsSizeMarkTheFileAsARunOfTheFileDoes)
{
    Cmd::MarkRefusedForItsSize("keybindings.cfg");
    Cmd::ReadInPlaceOfPlayersFile("keybindings.cfg", "runningFileProbe small");
    StartsRun("exec -f keybindings.cfg");
    EXPECT_FALSE(Cmd::RefusedForItsSize("keybindings.cfg"));

    Cmd::ReadInPlaceOfPlayersFile("keybindings.cfg",
                                  "runningFileProbe large\n//" + std::string(Cmd::MAX_SCRIPT_SIZE, 'x'));
    for (const std::string_view exec : {"exec -f keybindings.cfg", "exec -q Keybindings.cfg"}) {
        SCOPED_TRACE(exec);
        EXPECT_THAT(StartsRun(exec), HasSubstr("refused: scripts may have only 4194304 bytes, and it has"));
        EXPECT_TRUE(Cmd::RefusedForItsSize("keybindings.cfg"));
    }
    EXPECT_THAT(probes, ElementsAre("small in keybindings.cfg"));

    Cmd::ReadPlayersFileFromDisk("keybindings.cfg");
    EXPECT_THAT(StartsRun("exec -f keybindings.cfg"), Not(HasSubstr("refused")));
    EXPECT_FALSE(Cmd::RefusedForItsSize("keybindings.cfg"));
    EXPECT_THAT(probes, ElementsAre("small in keybindings.cfg", "disk in keybindings.cfg"));
}

} // namespace
