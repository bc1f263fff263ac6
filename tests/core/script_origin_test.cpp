// Which commands count as the player's, through the scripts, aliases and cvars that they run.
#include "core/command/command.h"
#include "core/console/field.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::Pair;

namespace {

std::vector<std::pair<std::string, bool>> probes;
const Cmd::FunctionCmd probeCmd("probe", Cmd::BASE, "", [](const Cmd::Args& args) {
    probes.emplace_back(args.Argv(1), Cmd::RunningPlayerCommand());
});
// As a module or the signal thread would: appended, not queued as a follow-up.
const Cmd::FunctionCmd appendCmd("appendProbe", Cmd::BASE, "",
                                 [](const Cmd::Args& args) { Cmd::BufferCommandText("probe " + args.Argv(1)); });

struct ScriptOriginTest : testing::Test {
    Support::ScratchFileSystem fs;

    ScriptOriginTest()
    {
        probes.clear();
        fs.Home().Write("config/player.cfg",
                        "probe exec\nvstr v\nalias viaAlias \"probe alias\"\nviaAlias\npreset -q pak.cfg\n"
                        "appendProbe appended");
        fs.LoadPak("base", {{"pak.cfg", "probe preset"}});
        Support::RunScript("set v \"probe vstr\"");
    }
};

TEST_F(ScriptOriginTest, WhatThePlayersCommandsRunIsThePlayers)
{
    Cmd::BufferPlayerCommands("probe line\nexec -q player.cfg");
    Cmd::BufferTerminalLine("probe terminal", false);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(probes, ElementsAre(Pair("terminal", true), Pair("line", true), Pair("exec", true), Pair("vstr", true),
                                    Pair("alias", true), Pair("preset", true), Pair("appended", false)));
    EXPECT_FALSE(Cmd::RunningPlayerCommand());
}

TEST_F(ScriptOriginTest, WhatTheEngineQueuesIsNotThePlayers)
{
    Cmd::BufferCommandText("probe quit");
    Cmd::BufferCommandText("preset -q pak.cfg");
    Cmd::BufferCommandText("exec -q player.cfg", true);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(probes,
                ElementsAre(Pair("quit", false), Pair("preset", false), Pair("exec", false), Pair("vstr", false),
                            Pair("alias", false), Pair("preset", false), Pair("appended", false)));
}

TEST_F(ScriptOriginTest, TheConsolesTypedLinesAreThePlayersWithCvarsExpanded)
{
    Support::RunScript("set typed.word expanded");
    Console::Field field;
    const std::pair<std::u32string, std::string_view> typed[] = {
        {U"/probe $typed.word$", ""}, {U"probe bare $typed.word$", ""}, {U"asArgument", "probe"}};
    for (const auto& [line, defaultCommand] : typed) {
        field.SetText(line);
        field.RunCommand(defaultCommand);
    }
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(probes, ElementsAre(Pair("expanded", true), Pair("bare", true), Pair("asArgument", true)));
}

} // namespace
