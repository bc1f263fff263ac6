// Scripts that never end are stopped, while what delay puts off, and everything else waiting, still runs.
#include "core/command/command.h"
#include "core/cvar/registry.h"
#include "core/script/delay.h"
#include "core/script/exec.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

#include <functional>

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

// Each round of the loop runs one vstr and queues two more and a long echo, so that what waits grows in bytes long
// before it does in commands.
TEST_F(ScriptBoundsTest, ALoopThatCopiesLongTextIntoTheBufferIsStoppedByItsBytes)
{
    RunScript("set s \"vstr s;vstr s;echo " + std::string(1000, 'x') + "\"");
    Cmd::BufferPlayerCommands("echo mine");
    const std::string log = RunScript("vstr s\necho queued later");

    EXPECT_EQ(Count(log, RUNAWAY_WARNING), 1u);
    EXPECT_THAT(log, HasSubstr("Runaway commands stopped at 'vstr s': more than 33554432 bytes were queued in one go"));
    EXPECT_THAT(log, Not(HasSubstr("xxx")));
    EXPECT_THAT(log, testing::StartsWith("mine \n"));
    EXPECT_THAT(log, testing::EndsWith("queued later \n"));
}

// A script of half a million commands, run by one exec (a cvar no longer holds that many): run from the buffer, it is
// cut where the run passes the bound and stopped as a runaway; run at once, as a key's binding is, it is a text from
// outside and refused whole. Either way none of it runs, and what else waits does.
TEST_F(ScriptBoundsTest, OneCommandThatWouldQueuePastTheBoundQueuesNoneOfIt)
{
    static int counted = 0;
    static const Cmd::FunctionCmd countCmd("count", Cmd::BASE, "", [](const Cmd::Args&) { counted++; });
    std::string value = "count";
    for (int i = 1; i < 500'000; i++) {
        value += ";count";
    }
    fs.Home().Write("config/many.cfg", value);
    const std::pair<const char*, std::function<void()>> runs[] = {
        {"from the buffer", [] { Cmd::BufferCommandText("exec -q many.cfg"); }},
        {"at once", [] { Cmd::ExecuteCommand("exec -q many.cfg"); }},
    };
    for (const auto& [how, run] : runs) {
        SCOPED_TRACE(how);
        counted = 0;
        const Support::LogCapture capture;
        run();
        const std::string log = capture.Text() + RunScript("echo after");
        EXPECT_EQ(Count(log, RUNAWAY_WARNING), 1u);
        EXPECT_THAT(log, HasSubstr("more than 400000 were queued in one go"));
        EXPECT_EQ(counted, 0);
        EXPECT_THAT(log, testing::EndsWith("after \n"));
    }
}

// A file larger than the bound is refused by its size, before anything of it is read or inflated, whatever the
// options; what follows runs. The player's own file stays known as refused until a run of it succeeds.
TEST_F(ScriptBoundsTest, AScriptLargerThanTheBoundIsRefusedAndWhatFollowsRuns)
{
    constexpr size_t BOUND = 4 << 20;
    const auto script = [](size_t size) {
        const std::string first = "echo inside\n//";
        return first + std::string(size - first.size(), 'x');
    };
    fs.Home().Write("config/big.cfg", script(BOUND + 1));
    fs.Home().Write("config/at_bound.cfg", script(BOUND));
    fs.LoadPak("base", {{"big.cfg", script(BOUND + 1)}, {"link.cfg", "big.cfg", true}});
    const std::pair<const char*, const char*> refusals[] = {
        {"exec -s big.cfg", "exec 'big.cfg' refused: scripts may have only 4194304 bytes, and it has 4194305\n"},
        {"preset big.cfg", "preset 'big.cfg' refused: scripts may have only 4194304 bytes, and it has 4194305\n"},
        {"preset link.cfg", "preset 'link.cfg' refused: scripts may have only 4194304 bytes, and it has 4194305\n"},
    };
    for (const auto& [command, warning] : refusals) {
        SCOPED_TRACE(command);
        const std::string log = RunScript(std::string(command) + "\necho after");
        EXPECT_THAT(log, HasSubstr(warning));
        EXPECT_THAT(log, Not(HasSubstr("inside")));
        EXPECT_THAT(log, Not(HasSubstr("couldn't exec")));
        EXPECT_THAT(log, testing::EndsWith("after \n"));
    }
    EXPECT_THAT(RunScript("exec -q at_bound.cfg"), HasSubstr("inside \n"));

    EXPECT_TRUE(Cmd::RefusedForItsSize("BIG.cfg"));
    EXPECT_FALSE(Cmd::RefusedForItsSize("at_bound.cfg"));
    fs.Home().Write("config/big.cfg", "echo smaller now");
    EXPECT_EQ(RunScript("exec -q big.cfg"), "smaller now \n");
    EXPECT_FALSE(Cmd::RefusedForItsSize("big.cfg"));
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
