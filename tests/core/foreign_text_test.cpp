// Text that a package or a module wrote keeps its author through all it leads to, and settings that bound them are
// changed only at the player's hand.
#include "core/command/command.h"
#include "core/cvar/cvar.h"
#include "core/cvar/registry.h"
#include "core/script/delay.h"
#include "core/storage.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

using Support::Occurrences;
using Support::RunScript;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

namespace {

// Who ran each probe, as the warnings name them.
std::vector<std::pair<std::string, std::string>> askers;
const Cmd::FunctionCmd askerProbeCmd("askerProbe", Cmd::BASE, "", [](const Cmd::Args& args) {
    askers.emplace_back(args.Argv(1), Cmd::DescribeOwner(Cmd::RunningCommandOwner()));
    EXPECT_EQ(Cmd::RunningForeignCommand(), Cmd::RunningCommandOwner().package || Cmd::RunningCommandOwner().module);
});
// As the module's host does with the text that a module sends in answer to a command.
const Cmd::FunctionCmd moduleSaysCmd("t.moduleSays", Cmd::BASE, "", [](const Cmd::Args& args) {
    Cmd::ExecuteModuleTextAfter(args.ConcatArgs(1), true);
});
// As the module's host does with a module's request to queue text or set a cvar, here within a command.
const Cmd::FunctionCmd moduleAsksCmd("t.moduleAsks", Cmd::BASE, "", [](const Cmd::Args& args) {
    const Cmd::ModuleRequestScope request;
    Cmd::BufferCommandText(args.Argv(1));
    Cvar::SetValue("t.asked", args.Argv(2));
});

// How warnings name `owner` running the package's file at `path`: with the downloaded package, when it is one.
std::string OwnerOfFile(Cmd::CommandOwner owner, std::string_view path)
{
    owner.downloaded = Storage::PakFileSource(path);
    return Cmd::DescribeOwner(owner);
}

struct ForeignTextTest : testing::Test {
    Support::ScratchFileSystem fs;

    ForeignTextTest() { askers.clear(); }
};

// What a module's text leads to, now, appended, through a vstr, an alias or a delay, is the module's; the player's
// command that it answered is the player's again afterwards. A module's text for a package's command is both.
TEST_F(ForeignTextTest, AModulesTextAndAllThatItLeadsToAreTheModules)
{
    const std::string text = "askerProbe text; set t.mv \\\"askerProbe vstr\\\"; vstr t.mv; "
                             "alias t.malias askerProbe alias; t.malias; delay 1f askerProbe delayed";
    fs.LoadPak("modtext", {{"modtext.cfg", "t.moduleSays \"" + text + "\""}});
    Cmd::BufferPlayerCommands("t.moduleSays \"" + text + "\"; askerProbe after");
    Support::RunWithDelaysDue();
    EXPECT_THAT(askers, ElementsAre(Pair("text", "a module"), Pair("vstr", "a module"), Pair("alias", "a module"),
                                    Pair("after", "the player"), Pair("delayed", "a module")));
    EXPECT_TRUE(Cvar::SetterOf("t.mv").module);

    askers.clear();
    Cmd::BufferCommandText("preset -q modtext.cfg");
    Support::RunWithDelaysDue();
    EXPECT_EQ(askers.size(), 4u) << testing::PrintToString(askers);
    for (const auto& [probe, asker] : askers) {
        EXPECT_EQ(asker, OwnerOfFile({.package = true, .module = true}, "modtext.cfg")) << probe;
    }
    EXPECT_FALSE(Cmd::RunningForeignCommand());
}

// A module's request, within a player's command or between commands, is the module's; the engine's own work and the
// player's commands are no one's foreign text.
TEST_F(ForeignTextTest, AModulesRequestIsTheModulesWhereverItComesIn)
{
    Cmd::BufferPlayerCommands("t.moduleAsks \"askerProbe queued\" 1; askerProbe player");
    Cmd::ExecuteCommandBuffer();
    EXPECT_TRUE(Cvar::SetterOf("t.asked").module);
    EXPECT_FALSE(Cvar::SetterOf("t.asked").player);
    {
        const Cmd::ModuleRequestScope request;
        EXPECT_TRUE(Cmd::RunningForeignCommand());
        Cmd::BufferCommandText("askerProbe between");
        Cvar::SetValue("t.betweenAsked", "1");
    }
    EXPECT_FALSE(Cmd::RunningForeignCommand());
    Cvar::SetValue("t.engineSet", "1");
    Cmd::BufferCommandText("askerProbe engine");
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(askers, ElementsAre(Pair("player", "the player"), Pair("queued", "a module"),
                                    Pair("between", "a module"), Pair("engine", "no one")));
    EXPECT_TRUE(Cvar::SetterOf("t.betweenAsked").module);
    EXPECT_FALSE(Cvar::SetterOf("t.engineSet").Foreign());
}

// A key's binding runs in front of what waits, as whose the binding is.
TEST_F(ForeignTextTest, ABindingQueuedInFrontRunsAsItsOwners)
{
    RunScript("set t.kv \"askerProbe keyVstr\"");
    Cmd::BufferCommandText("askerProbe waiting");
    Cmd::BufferOwnedCommandTextInFront("askerProbe packagesKey; vstr t.kv", true, {.package = true});
    Cmd::BufferOwnedCommandTextInFront("askerProbe playersKey", true, {.player = true});
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(askers, ElementsAre(Pair("playersKey", "the player"), Pair("packagesKey", "a package's script"),
                                    Pair("keyVstr", "a package's script"), Pair("waiting", "no one")));
}

} // namespace

namespace {

Cvar::Cvar<bool> confining("t.confining", "chooses how a module is confined", Cvar::PLAYER_ONLY, false);

const Cmd::FunctionCmd moduleSetsCmd("t.moduleSets", Cmd::BASE, "", [](const Cmd::Args& args) {
    const Cmd::ModuleRequestScope request;
    Cvar::SetValue(args.Argv(1), args.Argv(2));
});

// Every road by which a package's script or a module changes a cvar is refused for a player-only one, with one
// warning for each asker however often it tries; the player's commands, the player's files and the engine's own
// sets change it.
TEST_F(ForeignTextTest, APlayerOnlySettingChangesOnlyAtThePlayersHand)
{
    const char* const tries[] = {"set t.confining on",         "seta t.confining on", "t.confining on",
                                 "toggle t.confining",         "reset t.confining",   "cycle t.confining 0 1",
                                 "delay 1f set t.confining on"};
    std::string script;
    for (const char* line : tries) {
        script += std::string(line) + "\n";
    }
    fs.LoadPak("confine", {{"confine.cfg", script + script + "t.moduleSays set t.confining on"}});
    fs.Home().Write("config/confine.cfg", script);

    const Support::LogCapture log;
    Cmd::BufferCommandText("preset -q confine.cfg");
    Cmd::BufferOwnedCommandTextInFront("toggle t.confining", false, {.package = true});
    Cmd::BufferCommandText("t.moduleSets t.confining on");
    Cmd::BufferCommandText("t.moduleSays toggle t.confining");
    Support::RunWithDelaysDue();
    EXPECT_FALSE(confining.Get());
    EXPECT_FALSE(*Cvar::GetFlags("t.confining") & Cvar::ARCHIVED);
    EXPECT_EQ(Occurrences(log.Text(), "Not changing t.confining for a package's script: only the player sets it"), 1);
    EXPECT_EQ(Occurrences(log.Text(), "Not changing t.confining for a module: only the player sets it"), 1);
    EXPECT_EQ(Occurrences(log.Text(), Str::Format("Not changing t.confining for %s: only the player sets it",
                                                  OwnerOfFile({.package = true, .module = true}, "confine.cfg"))),
              1);

    Cmd::BufferPlayerCommands("set t.confining on");
    Cmd::ExecuteCommandBuffer();
    EXPECT_TRUE(confining.Get());
    const auto setAsTheEngine = [](const char* value) {
        const Cmd::EngineWorkScope engine;
        Cvar::SetValue("t.confining", value);
    };
    setAsTheEngine("off");
    EXPECT_FALSE(confining.Get());
    // What the engine decides for itself while it serves a module's request.
    {
        const Cmd::ModuleRequestScope request;
        const Cmd::EngineWorkScope engine;
        Cvar::SetValue("t.confining", "on");
        EXPECT_FALSE(Cmd::RunningForeignCommand());
    }
    EXPECT_TRUE(confining.Get());
    setAsTheEngine("off");
    // The player's own file, as the start runs it.
    fs.Home().Write("config/confine.cfg", "seta t.confining on");
    Cmd::BufferPlayerCommands("exec -q confine.cfg", false, Cmd::PlayerOrigin::PLAYERS_FILES);
    Cmd::ExecuteCommandBuffer();
    EXPECT_TRUE(confining.Get());
    EXPECT_TRUE(*Cvar::GetFlags("t.confining") & Cvar::ARCHIVED);
    // Nor may a package take the player's mark away.
    RunScript("preset -q confine.cfg");
    EXPECT_TRUE(confining.Get());
    EXPECT_TRUE(*Cvar::GetFlags("t.confining") & Cvar::ARCHIVED);
    EXPECT_FALSE(log.Contains("Not changing t.confining for the player"));
}

// What a package's script or a module put in a record before the engine registers it as player-only is dropped;
// what the player put there is kept, and a module cannot make its own cvars player-only.
TEST_F(ForeignTextTest, APlayerOnlySettingDropsAForeignValueAtItsRegistration)
{
    fs.LoadPak("early", {{"early.cfg", "seta t.early.package 1"}});
    RunScript("preset -q early.cfg");
    RunScript("t.moduleSets t.early.module 1");
    Cmd::BufferPlayerCommands("seta t.early.player 1");
    Cmd::ExecuteCommandBuffer();

    const Support::LogCapture log;
    const Cvar::Cvar<int> package("t.early.package", "", Cvar::PLAYER_ONLY, 0);
    const Cvar::Cvar<int> module("t.early.module", "", Cvar::PLAYER_ONLY, 0);
    const Cvar::Cvar<int> player("t.early.player", "", Cvar::PLAYER_ONLY, 0);
    EXPECT_EQ(package.Get(), 0);
    EXPECT_EQ(module.Get(), 0);
    EXPECT_EQ(player.Get(), 1);
    EXPECT_THAT(Cvar::ArchiveText(),
                testing::AllOf(testing::Not(HasSubstr("t.early.package")), HasSubstr("seta t.early.player 1\n")));
    EXPECT_THAT(log.Text(), HasSubstr(Str::Format("the value that %s gave it is dropped",
                                                  OwnerOfFile({.package = true}, "early.cfg"))));

    ASSERT_TRUE(Cvar::RegisterForModule(nullptr, "t.modulesOwn", "", Cvar::PLAYER_ONLY, "0"));
    RunScript("t.moduleSets t.modulesOwn 2");
    EXPECT_EQ(Cvar::GetValue("t.modulesOwn"), "2");
    for (const char* name : {"t.early.package", "t.early.module", "t.early.player"}) {
        Cvar::Unregister(name);
    }
}

// Each archived line says whose its value is.
TEST_F(ForeignTextTest, TheArchiveSaysWhoseEachValueIs)
{
    fs.LoadPak("whose", {{"whose.cfg", "seta t.whose.package 1"}});
    RunScript("preset -q whose.cfg");
    Cmd::BufferPlayerCommands("seta t.whose.player 1");
    Cmd::ExecuteCommandBuffer();
    RunScript("t.moduleSays seta t.whose.module 1");

    std::vector<std::pair<std::string, std::string>> whose;
    for (const Cvar::ArchivedCvar& entry : Cvar::ArchiveEntries()) {
        if (entry.name.starts_with("t.whose.")) {
            EXPECT_EQ(entry.line, "seta " + entry.name + " 1\n");
            whose.emplace_back(entry.name, Cmd::DescribeOwner(entry.setter));
        }
    }
    EXPECT_THAT(whose, ElementsAre(Pair("t.whose.module", "a module"),
                                   Pair("t.whose.package", OwnerOfFile({.package = true}, "whose.cfg")),
                                   Pair("t.whose.player", "the player")));
}

} // namespace
