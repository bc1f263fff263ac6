// Scripts that never end are stopped, while what delay puts off, and everything else waiting, still runs.
#include "core/command/command.h"
#include "core/script/delay.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

using Support::RunScript;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr std::string_view RUNAWAY_WARNING = "Runaway commands stopped at ";

struct ScriptBoundsTest : testing::Test {
    Support::ScratchFileSystem fs;

    static size_t Count(const std::string& text, std::string_view line)
    {
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            count++;
        }
        return count;
    }

    // One frame of the engine, as far as commands go.
    static std::string Frame()
    {
        Cmd::RunDueDelays();
        return RunScript("");
    }
};

TEST_F(ScriptBoundsTest, ALoopThatNeverEmptiesTheBufferIsStoppedAndWhatElseWaitsRuns)
{
    const std::pair<const char*, const char*> loops[] = {
        {"vstr", "set a \"vstr b\"\nset b \"vstr a\"\nvstr a\necho dropped"},
        {"vstr in an alias", "set a \"vstr b\"\nset b \"vstr a\"\nalias start \"vstr a\"\nstart\necho dropped"},
        // As a module's command might: each round appends two more.
        {"appending", "alias go appendGo\ngo"},
    };
    static const Cmd::FunctionCmd appendGoCmd("appendGo", Cmd::BASE, "",
                                              [](const Cmd::Args&) { Cmd::BufferCommandText("go; go"); });
    for (const auto& [name, script] : loops) {
        SCOPED_TRACE(name);
        fs.Home().Write("config/loop.cfg", script);
        Cmd::BufferCommandText("exec -q loop.cfg\ndelay 1f echo delayed");
        Cmd::BufferPlayerCommands("echo mine");
        const std::string log = RunScript("echo queued later");

        EXPECT_EQ(Count(log, RUNAWAY_WARNING), 1u) << log.substr(log.size() - std::min<size_t>(log.size(), 2000));
        EXPECT_THAT(log, HasSubstr("more than 200000 ran in one go; what else led there is dropped"));
        EXPECT_THAT(log, HasSubstr("mine \nqueued later \n"));
        EXPECT_THAT(log, Not(HasSubstr("dropped \n")));
        EXPECT_EQ(Frame(), "");
        EXPECT_EQ(Frame(), "delayed \n");
        // The alias run that the loop was part of is over.
        EXPECT_EQ(RunScript("alias fresh echo fresh; fresh"), "fresh \n");
    }
}

// Each round runs two commands and queues eleven, so what waits grows far faster than what runs; a wider fan (a
// longer cvar) would fill memory long before the count of commands run came near its bound.
TEST_F(ScriptBoundsTest, ALoopThatQueuesMoreThanItRunsIsStoppedBeforeWhatWaitsGrowsPastTheBound)
{
    constexpr int FAN = 10;
    static int rounds = 0;
    static const Cmd::FunctionCmd roundCmd("round", Cmd::BASE, "", [](const Cmd::Args&) { rounds++; });
    std::string value = "round";
    for (int i = 0; i < FAN; i++) {
        value += ";vstr fan";
    }
    RunScript("set fan \"" + value + "\"");
    rounds = 0;
    Cmd::BufferPlayerCommands("echo mine");
    const std::string log = RunScript("vstr fan\necho queued later");

    EXPECT_EQ(Count(log, RUNAWAY_WARNING), 1u);
    EXPECT_THAT(log, HasSubstr("Runaway commands stopped at 'vstr fan': more than 400000 were queued in one go"));
    EXPECT_THAT(log, testing::StartsWith("mine \n"));
    EXPECT_THAT(log, testing::EndsWith("queued later \n"));
    EXPECT_LE(rounds * (FAN + 1), 400'000 + FAN + 1);
}

TEST_F(ScriptBoundsTest, ScriptsThatRunThemselvesAreRefusedPastTheirNesting)
{
    fs.Home().Write("config/self.cfg", "echo level\nexec -q self.cfg");
    fs.LoadPak("base", {{"default.cfg", "echo preset\npreset -q default.cfg"}});
    for (const char* script : {"exec -q self.cfg", "preset -q default.cfg"}) {
        SCOPED_TRACE(script);
        Cmd::BufferCommandText(script);
        const std::string log = RunScript("echo after");
        EXPECT_EQ(Count(log, "level \n") + Count(log, "preset \n"), 32u);
        EXPECT_THAT(log, testing::AnyOf(HasSubstr("exec 'self.cfg' refused: scripts may nest only 32 deep\n"),
                                        HasSubstr("preset 'default.cfg' refused: scripts may nest only 32 deep\n")));
        EXPECT_THAT(log, testing::EndsWith("after \n"));
    }
}

TEST_F(ScriptBoundsTest, ScriptsSideBySideAndThroughAliasesNestNoDeeper)
{
    std::string many;
    for (int i = 0; i < 40; i++) {
        many += "exec -q leaf.cfg\nrunLeaf\nvstr leaf\n";
    }
    fs.Home().Write("config/many.cfg", many);
    fs.Home().Write("config/leaf.cfg", "echo leaf");
    RunScript("alias runLeaf \"exec -q leaf.cfg\"; set leaf \"exec -q leaf.cfg\"");
    EXPECT_EQ(Count(RunScript("exec -q many.cfg"), "leaf \n"), 120u);
}

// A round of 2000 commands a frame, deferred by delay, runs 300 rounds: more than a run may hold, spread over runs.
TEST_F(ScriptBoundsTest, ALoopThatDelaysEachRoundIsNoRunaway)
{
    std::string round = "delay 1f exec -q round.cfg\n";
    for (int i = 0; i < 2000; i++) {
        round += "math commands + 1\n";
    }
    fs.Home().Write("config/round.cfg", round);
    RunScript("set commands 0; exec -q round.cfg");
    std::string log;
    for (int frame = 0; frame < 600; frame++) {
        log += Frame();
    }
    EXPECT_THAT(log, Not(HasSubstr(RUNAWAY_WARNING)));
    EXPECT_THAT(log, Not(HasSubstr("refused")));
    EXPECT_EQ(RunScript("undelayAll; echo $commands$"), "602000.000000 \n");
}

} // namespace
