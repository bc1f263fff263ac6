// The text that the start's run of the player's files reads in place of one of them runs as that file, and only once.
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

TEST_F(PlayersFileInPlaceTest, OnlyTheStartsOwnRunReadsIt)
{
    // A package's default.cfg that runs the player's file first, and the text's own exec of it, read the disk.
    fs.LoadPak("base", {{"default.cfg", "exec -q keybindings.cfg"}});
    Support::RunScript("set t.word expanded");
    Cmd::ReadInPlaceOfPlayersFile("keybindings.cfg", "runningFileProbe $t.word$\nexec -q keybindings.cfg");
    Support::RunScript("preset -q default.cfg");
    const std::string log = StartsRun("exec -f KEYBINDINGS.cfg");
    EXPECT_THAT(log, HasSubstr("execing 'KEYBINDINGS.cfg'"));
    StartsRun("exec -q keybindings.cfg");
    EXPECT_THAT(probes, ElementsAre("disk in keybindings.cfg", "expanded in KEYBINDINGS.cfg", "disk in keybindings.cfg",
                                    "disk in keybindings.cfg"));
}

TEST_F(PlayersFileInPlaceTest, ItsReadAndItsSizeMarkTheFileAsARunOfTheFileDoes)
{
    Cmd::MarkRefusedForItsSize("keybindings.cfg");
    Cmd::ReadInPlaceOfPlayersFile("keybindings.cfg", "runningFileProbe small");
    StartsRun("exec -f keybindings.cfg");
    EXPECT_FALSE(Cmd::RefusedForItsSize("keybindings.cfg"));

    Cmd::ReadInPlaceOfPlayersFile("keybindings.cfg",
                                  "runningFileProbe large\n//" + std::string(Cmd::MAX_SCRIPT_SIZE, 'x'));
    const std::string log = StartsRun("exec -f keybindings.cfg");
    EXPECT_THAT(log, HasSubstr("exec 'keybindings.cfg' refused: scripts may have only 4194304 bytes, and it has"));
    EXPECT_TRUE(Cmd::RefusedForItsSize("keybindings.cfg"));
    EXPECT_THAT(probes, ElementsAre("small in keybindings.cfg"));
    EXPECT_THAT(StartsRun("exec -f keybindings.cfg"), Not(HasSubstr("refused")));
    EXPECT_THAT(probes, ElementsAre("small in keybindings.cfg", "disk in keybindings.cfg"));
}

} // namespace
