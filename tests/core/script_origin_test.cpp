// Which commands count as the player's, through the scripts, aliases and cvars that they run.
#include "core/command/command.h"
#include "core/command/legacy_command.h"
#include "core/console/field.h"
#include "core/cvar/registry.h"
#include "core/script/delay.h"
#include "core/storage.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

#include <tuple>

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

// Whether each probe ran as the player's and as a package's.
using Owned = std::tuple<std::string, bool, bool>;
std::vector<Owned> owners;
const Cmd::FunctionCmd ownerProbeCmd("ownerProbe", Cmd::BASE, "", [](const Cmd::Args& args) {
    owners.emplace_back(args.Argv(1), Cmd::RunningPlayerCommand(), Cmd::RunningPackageScript());
});
const Cmd::FunctionCmd appendOwnerCmd("appendOwnerProbe", Cmd::BASE, "", [](const Cmd::Args& args) {
    Cmd::BufferCommandText("ownerProbe " + args.Argv(1));
});

struct ScriptOriginTest : testing::Test {
    Support::ScratchFileSystem fs;

    ScriptOriginTest()
    {
        probes.clear();
        owners.clear();
        fs.Home().Write("config/player.cfg",
                        "probe exec\nvstr v\nalias viaAlias \"probe alias\"\nviaAlias\npreset -q pak.cfg\n"
                        "appendProbe appended");
        fs.LoadPak("base", {{"pak.cfg", "probe preset"},
                            {"owned.cfg", "ownerProbe read\nvstr ov\nappendOwnerProbe appended\n"
                                          "delay 1f ownerProbe frame\ndelay 2 ownerProbe time\n"
                                          "delay 1f vstr ov\nexec -q owned.cfg"},
                            {"close.cfg", "closeProbe"}});
        fs.Home().Write("config/owned.cfg", "ownerProbe exec");
        Support::RunScript("set v \"probe vstr\"");
        Support::RunScript("set ov \"ownerProbe vstr\"");
    }
};

TEST_F(ScriptOriginTest, WhatThePlayersCommandsRunIsThePlayers)
{
    Cmd::BufferPlayerCommands("probe line\nexec -q player.cfg");
    Cmd::BufferTerminalLine("probe terminal", false);
    Cmd::ExecuteCommandBuffer();
    // A downloaded package's file is the package's, whoever runs it.
    const bool downloaded = Storage::PakFileSource("pak.cfg") != Cmd::NO_DOWNLOADED_PACKAGE;
    EXPECT_THAT(probes, ElementsAre(Pair("terminal", true), Pair("line", true), Pair("exec", true), Pair("vstr", true),
                                    Pair("alias", true), Pair("preset", !downloaded), Pair("appended", false)));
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

namespace {

// What a package's script leads to, run now, later or put off, is the package's; a player who runs the same script
// owns all of it, unless a downloaded package holds it, and a delay keeps whose its command is.
TEST_F(ScriptOriginTest, APackagesScriptOwnsWhatItQueuesAndDelaysUnlessThePlayerRanIt)
{
    const auto owned = [](bool player, bool package) {
        return std::vector<Owned>{{"read", player, package},    {"vstr", player, package},  {"exec", player, package},
                                  {"appended", false, package}, {"frame", player, package}, {"time", player, package},
                                  {"vstr", player, package}};
    };
    Cmd::BufferCommandText("preset -q owned.cfg");
    Support::RunWithDelaysDue();
    EXPECT_THAT(owners, testing::UnorderedElementsAreArray(owned(false, true)));

    owners.clear();
    Cmd::BufferPlayerCommands("preset -q owned.cfg");
    Support::RunWithDelaysDue();
    const bool downloaded = Storage::PakFileSource("owned.cfg") != Cmd::NO_DOWNLOADED_PACKAGE;
    EXPECT_THAT(owners, testing::UnorderedElementsAreArray(downloaded ? owned(false, true) : owned(true, false)));

    owners.clear();
    Cmd::BufferCommandText("exec -q owned.cfg\ndelay 1f ownerProbe engine");
    Support::RunWithDelaysDue();
    EXPECT_THAT(owners, testing::ElementsAre(Owned{"exec", false, false}, Owned{"engine", false, false}));
    EXPECT_FALSE(Cmd::RunningPackageScript());
}

// The window's close runs its quit at once, between commands or within a package's: it is the player's all the same.
TEST_F(ScriptOriginTest, ACommandThatThePlayerGivesOutsideTheConsoleIsThePlayersWhereverItRuns)
{
    const Cmd::FunctionCmd closeCmd("closeProbe", Cmd::BASE, "", [](const Cmd::Args&) {
        Cmd::ExecutePlayerCommand("vstr closing");
        Cmd::ExecuteCommand("ownerProbe after");
    });
    Support::RunScript("set closing \"ownerProbe closed\"");
    Cmd::ExecutePlayerCommand("ownerProbe between");
    Cmd::BufferCommandText("preset -q close.cfg");
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(owners, testing::ElementsAre(Owned{"between", true, false}, Owned{"after", false, true},
                                             Owned{"closed", true, false}));
}

} // namespace

namespace {

std::vector<std::pair<std::string, bool>> forThisRun;
const Cmd::FunctionCmd runOnlyProbeCmd("runOnlyProbe", Cmd::BASE, "", [](const Cmd::Args& args) {
    forThisRun.emplace_back(args.Argv(1), Cmd::ChangeHoldsForThisRunOnly());
});

// What a package's script changes before the start's own configuration files is its default; past them, whatever
// the package's script leads to holds for this run only, and nothing else does.
TEST_F(ScriptOriginTest, PastThePlayersConfigurationOnlyAPackagesChangesHoldForThisRunOnly)
{
    fs.LoadPak("base2", {{"default2.cfg", "runOnlyProbe default\nvstr rv\ndelay 1f runOnlyProbe delayed\n"
                                          "appendRunOnly appended"},
                         {"late.cfg", "runOnlyProbe preset"}});
    fs.Home().Write("config/own.cfg", "runOnlyProbe own\nvstr rv");
    const Cmd::FunctionCmd appendCmd("appendRunOnly", Cmd::BASE, "", [](const Cmd::Args& args) {
        Cmd::BufferCommandText("runOnlyProbe " + args.Argv(1));
    });
    Support::RunScript("set rv \"runOnlyProbe vstr\"");
    forThisRun.clear();

    Cmd::BufferCommandText("preset -q default2.cfg");
    Cmd::BufferPlayerConfigurationBoundary();
    Cmd::BufferCommandText("exec -q own.cfg");
    Cmd::BufferPlayerCommands("runOnlyProbe line\npreset -q late.cfg");
    Support::RunWithDelaysDue();
    Cmd::BufferCommandText("preset -q late.cfg");
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(forThisRun, ElementsAre(Pair("default", false), Pair("vstr", false), Pair("own", false),
                                        Pair("vstr", false), Pair("line", false), Pair("preset", false),
                                        Pair("appended", true), Pair("delayed", true), Pair("preset", true)));
    EXPECT_FALSE(Cmd::ChangeHoldsForThisRunOnly());
}

} // namespace

namespace {

int builtinRuns = 0;

// An engine command registered after a name that a package's script took takes the name back, and keeps it; a name
// that the player's own files took keeps its alias.
TEST_F(ScriptOriginTest, AnEngineCommandTakesBackANameThatAPackagesScriptTook)
{
    fs.LoadPak("names", {{"names.cfg", "alias t.byAlias \"ownerProbe alias\"\nset t.byCvar 1\nseta t.byArchived 1"}});
    fs.Home().Write("config/names.cfg", "alias t.playersAlias \"ownerProbe players\"");
    Support::RunScript("preset -q names.cfg; exec -q names.cfg");

    const char* const names[] = {"t.byAlias", "t.byCvar", "t.byArchived", "t.playersAlias"};
    const std::string log = [&] {
        const Support::LogCapture capture;
        for (const char* name : names) {
            Cmd_AddCommand(name, [] { builtinRuns++; });
        }
        return capture.Text();
    }();
    EXPECT_THAT(log, testing::HasSubstr("an alias: the command t.byAlias takes its name back from a package's script"));
    EXPECT_THAT(log, testing::HasSubstr("a cvar: the command t.byCvar takes its name back from a package's script"));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("t.playersAlias")));

    Support::RunScript("t.byAlias; t.byCvar 2; t.byArchived; t.playersAlias; unalias t.byAlias; t.byAlias; "
                       "preset -q names.cfg");
    EXPECT_EQ(builtinRuns, 4);
    EXPECT_THAT(owners, ElementsAre(Owned{"players", false, false}));
    EXPECT_EQ(Cvar::GetValue("t.byCvar"), "1");
    EXPECT_THAT(Cvar::ArchiveText(),
                AllOf(testing::Not(testing::HasSubstr("t.byArchived")), testing::Not(testing::HasSubstr("t.byCvar"))));
    for (const char* name : names) {
        Cmd_RemoveCommand(name);
    }
}

} // namespace
