// Each owner's budget of one frame: past it, what the owner has waiting is dropped, with one warning, and everything
// else runs in its order; the engine's own work and the releases of presses are outside it. The commands here take
// their time of a clock of the test's own, so that each owner passes its budget at an exact command on any machine.
#include "core/command/command.h"
#include "core/command/text_budget.h"
#include "core/script/delay.h"
#include "support/log_capture.h"
#include "support/script.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using namespace std::chrono_literals;

std::vector<std::string> ran;

// The time of the budget's clock while a test sets it: only the commands below advance it.
Cmd::TextClock::time_point now;

// Takes the milliseconds of its second argument, as a slow command does.
void Work(const Cmd::Args& args)
{
    ran.push_back(args.Argv(1));
    now += std::chrono::milliseconds(std::stoi(args.Argv(2)));
}

// Takes the milliseconds of its second argument of the processor, on the steady clock.
void Spin(const Cmd::Args& args)
{
    ran.push_back(args.Argv(1));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::stoi(args.Argv(2)));
    while (std::chrono::steady_clock::now() < until) {
    }
}

const Cmd::FunctionCmd workCmd("t.work", Cmd::BASE, "", Work);
const Cmd::FunctionCmd spinCmd("t.spin", Cmd::BASE, "", Spin);
const Cmd::FunctionCmd pressCmd("+t.button", Cmd::BASE, "", [](const Cmd::Args&) { ran.push_back("press"); });
const Cmd::FunctionCmd releaseCmd("-t.button", Cmd::BASE, "", [](const Cmd::Args&) { ran.push_back("release"); });
// Stands in for the engine's restart of the renderer, which counts in no budget.
constexpr auto RESTART_LENGTH = 3 * Cmd::OWNER_FRAME_BUDGET;
const Cmd::FunctionCmd restartCmd("vid_restart", Cmd::BASE, "", [](const Cmd::Args&) {
    ran.push_back("restart");
    now += RESTART_LENGTH;
});

// Stands in for a map's start, which the client module's level follows some frames later; it tells what the module
// calls that the start makes count for.
std::vector<std::optional<Cmd::BudgetHolder>> mapCallsFor;
const Cmd::FunctionCmd mapCmd("map", Cmd::BASE, "", [](const Cmd::Args&) {
    ran.push_back("map");
    mapCallsFor.push_back(Cmd::OwnerOfModuleCall(true, 0ms));
    now += RESTART_LENGTH;
});

const Cmd::CommandOwner PLAYER{.player = true};

Cmd::CommandOwner Downloaded(const char* file, bool module = false)
{
    return {.package = !module, .module = module, .downloaded = Cmd::SourceOfDownloadedPackage(file)};
}

// A new engine frame, in which every owner has its whole budget.
void NewFrame()
{
    Cmd::RunDueDelays();
    Cmd::ExecuteCommandBuffer();
    ran.clear();
}

std::string Work(std::string_view name, std::chrono::milliseconds length)
{
    return Str::Format("t.work %s %d", name, length.count());
}

size_t Count(const std::string& text, std::string_view what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        count++;
    }
    return count;
}

class TextBudget : public testing::Test {
protected:
    void SetUp() override
    {
        Cmd::SetTextClock([] { return now; });
    }
    void TearDown() override { Cmd::SetTextClock(nullptr); }
};

TEST_F(TextBudget, PastItsBudgetAnOwnersWaitingTextIsDroppedAndEveryoneElsesRunsInOrder)
{
    NewFrame();
    const Cmd::CommandOwner package = Downloaded("t_budget_flood.hpk");
    const Cmd::CommandOwner other = Downloaded("t_budget_other.hpk");
    const Support::LogCapture log;
    const std::chrono::milliseconds step = Cmd::OWNER_FRAME_BUDGET * 3 / 5;
    Cmd::BufferOwnedCommandText("+t.button", false, package);
    for (int i = 0; i < 6; i++) {
        Cmd::BufferOwnedCommandText(Work("p" + std::to_string(i), step), false, package);
        Cmd::BufferOwnedCommandText(Work("o" + std::to_string(i), 1ms), false, other);
        Cmd::BufferOwnedCommandText(Work("me" + std::to_string(i), 1ms), false, PLAYER);
    }
    Cmd::BufferOwnedCommandText("-t.button", false, package);
    Cmd::BufferOwnedCommandText("delay 1f " + Work("later", 1ms), false, package);
    Cmd::ExecuteCommandBuffer();

    // The second of the package's took it past its budget: what it had waiting went, the release of its press stayed.
    EXPECT_THAT(ran, ElementsAre("press", "p0", "o0", "me0", "p1", "o1", "me1", "o2", "me2", "o3", "me3", "o4", "me4",
                                 "o5", "me5", "release"));
    EXPECT_EQ(Count(log.Text(), "took more than 25 ms of this engine frame"), 1u) << log.Text();
    EXPECT_THAT(log.Text(), HasSubstr("a package's script (from t_budget_flood.hpk)"));

    // What it queues later in the same frame is dropped too, without another warning.
    ran.clear();
    Cmd::BufferOwnedCommandText(Work("p6", 1ms) + ";" + Work("me6", 1ms), false, package);
    Cmd::BufferOwnedCommandText(Work("me7", 1ms), false, PLAYER);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran, ElementsAre("me7"));
    EXPECT_EQ(Count(log.Text(), "took more than"), 1u);

    // The next frame renews the budget; the delay that waited was dropped with the rest.
    NewFrame();
    Cmd::BufferOwnedCommandText(Work("p7", 1ms), false, package);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran, ElementsAre("p7"));
}

// The budget is the owner's to spend to the end: the command that passes it still runs, and is its last.
TEST_F(TextBudget, IsPassedByTheCommandThatTakesAnOwnerBeyondIt)
{
    NewFrame();
    const Cmd::CommandOwner package = Downloaded("t_budget_exact.hpk");
    const Support::LogCapture log;
    // Exactly the budget by "c", past it by "d".
    const std::pair<const char*, std::chrono::milliseconds> steps[] = {
        {"a", Cmd::OWNER_FRAME_BUDGET - 1ms}, {"b", 1ms}, {"c", 0ms}, {"d", 1ms}, {"e", 0ms}};
    for (const auto& [name, length] : steps) {
        Cmd::BufferOwnedCommandText(Work(name, length), false, package);
    }
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran, ElementsAre("a", "b", "c", "d"));
    EXPECT_EQ(Count(log.Text(), "took more than 25 ms of this engine frame"), 1u) << log.Text();
}

// In the engine the budget reads the steady clock. A command of four budgets of the processor passes it on any
// machine, as a slower one only makes it longer.
TEST(TextBudgetOnTheSteadyClock, IsPassedByACommandThatTakesLongerThanIt)
{
    NewFrame();
    const Cmd::CommandOwner package = Downloaded("t_budget_steady.hpk");
    const Support::LogCapture log;
    Cmd::BufferOwnedCommandText(Str::Format("t.spin p0 %d", (4 * Cmd::OWNER_FRAME_BUDGET).count()), false, package);
    Cmd::BufferOwnedCommandText("t.spin p1 0", false, package);
    Cmd::BufferOwnedCommandText("t.spin me 0", false, PLAYER);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran, ElementsAre("p0", "me"));
    EXPECT_EQ(Count(log.Text(), "took more than 25 ms of this engine frame"), 1u) << log.Text();
}

TEST_F(TextBudget, CountsOnlyOthersTextAndNotTheEnginesWorkThatItStarts)
{
    NewFrame();
    const Support::LogCapture log;
    const std::chrono::milliseconds step = Cmd::OWNER_FRAME_BUDGET * 3 / 5;
    const Cmd::CommandOwner unbounded[] = {PLAYER, {.engine = true}, {}, {.package = true}};
    for (const Cmd::CommandOwner& owner : unbounded) {
        for (int i = 0; i < 4; i++) {
            Cmd::BufferOwnedCommandText(Work("x", step), false, owner);
        }
    }
    const Cmd::CommandOwner module = Downloaded("t_budget_restarts.hpk", true);
    Cmd::BufferOwnedCommandText("vid_restart; " + Work("after", 1ms), false, module);
    Cmd::ExecuteCommandBuffer();
    EXPECT_EQ(ran.size(), 4 * std::size(unbounded) + 2);
    EXPECT_EQ(ran.back(), "after");
    EXPECT_THAT(log.Text(), testing::Not(HasSubstr("took more than")));

    // Each bounded owner has a budget of its own.
    NewFrame();
    const Cmd::CommandOwner bounded[] = {{.module = true}, {.server = true}, {.remoteConsole = true}, module};
    for (const Cmd::CommandOwner& owner : bounded) {
        for (int i = 0; i < 4; i++) {
            Cmd::BufferOwnedCommandText(Work("y", step), false, owner);
        }
    }
    Cmd::ExecuteCommandBuffer();
    EXPECT_EQ(ran.size(), 2 * std::size(bounded));
    EXPECT_EQ(Count(log.Text(), "took more than"), std::size(bounded));
}

// A release runs past the budget only where its owner's press ran: else a flood of commands named with a "-", or
// aliases so named, would run whatever the owner had spent.
TEST_F(TextBudget, RunsPastTheBudgetOnlyTheReleasesOfPressesThatRan)
{
    NewFrame();
    const Cmd::CommandOwner package = Downloaded("t_budget_releases.hpk");
    const Cmd::CommandOwner other = Downloaded("t_budget_presser.hpk");
    const Support::LogCapture log;
    Cmd::BufferOwnedCommandText("+t.button", false, other);
    Cmd::BufferOwnedCommandText(Work("p0", Cmd::OWNER_FRAME_BUDGET * 2), false, package);
    for (int i = 0; i < 3; i++) {
        Cmd::BufferOwnedCommandText("-t.button", false, package);
    }
    Cmd::BufferOwnedCommandText("-t.button", false, other);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran, ElementsAre("press", "p0", "release"));

    // Each press that ran is released once past the budget, and only once.
    NewFrame();
    Cmd::BufferOwnedCommandText("+t.button; +T.Button", false, package);
    Cmd::BufferOwnedCommandText(Work("p1", Cmd::OWNER_FRAME_BUDGET * 2), false, package);
    Cmd::BufferOwnedCommandText("-t.button; -t.button; -t.button", false, package);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran, ElementsAre("press", "press", "p1", "release", "release"));
}

// A release that its owner put off for later, for a press that ran, is no part of what the owner has waiting: else the
// button would stay held once the owner went past its budget before the release was due.
TEST_F(TextBudget, KeepsPastTheBudgetTheReleasesOfPressesThatWereDelayed)
{
    NewFrame();
    const Support::LogCapture log;
    const Cmd::CommandOwner package = Downloaded("t_budget_delayed_release.hpk");
    Cmd::BufferOwnedCommandText("+t.button; delay 1f -t.button; delay 1f " + Work("later", 1ms), false, package);
    Cmd::BufferOwnedCommandText(Work("p0", Cmd::OWNER_FRAME_BUDGET * 2) + "; " + Work("p1", 1ms), false, package);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran, ElementsAre("press", "p0"));

    ran.clear();
    for (int frame = 0; frame < 2; frame++) {
        Cmd::RunDueDelays();
        Cmd::ExecuteCommandBuffer();
    }
    EXPECT_THAT(ran, ElementsAre("release"));
}

// The engine's own work is outside the budget once in each frame for each owner: a line of restarts or loads that an
// owner queues counts from the second on, so that naming such a command in a loop does not escape the budget.
TEST_F(TextBudget, CountsTheEnginesWorkFromTheSecondThatAnOwnerStartsInAFrame)
{
    NewFrame();
    const Support::LogCapture log;
    const Cmd::CommandOwner module = Downloaded("t_budget_restart_loop.hpk", true);
    Cmd::BufferOwnedCommandText("vid_restart; vid_restart; vid_restart; " + Work("after", 1ms), false, module);
    Cmd::BufferOwnedCommandText(Work("me", 1ms), false, PLAYER);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran, ElementsAre("restart", "restart", "me"));
    EXPECT_EQ(Count(log.Text(), "took more than 25 ms of this engine frame"), 1u) << log.Text();

    // The player's own are never counted.
    NewFrame();
    Cmd::BufferOwnedCommandText("vid_restart; vid_restart; vid_restart", false, PLAYER);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran, ElementsAre("restart", "restart", "restart"));

    // The next frame gives the owner its one again.
    NewFrame();
    Cmd::BufferOwnedCommandText("vid_restart; " + Work("after", 1ms), false, module);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran, ElementsAre("restart", "after"));
}

// The engine's work is its owner's again once the owner has left the engine alone for as long as its last took: a
// restart that a module queues at each of its frames counts from the second on, as one of a loop within a frame does.
TEST_F(TextBudget, CountsTheEnginesWorkThatFollowsItsOwnersLastSoonerThanThatTook)
{
    NewFrame();
    const Support::LogCapture log;
    const Cmd::CommandOwner module = Downloaded("t_budget_restart_each_frame.hpk", true);
    const auto restartThenWork = [&module] {
        Cmd::BufferOwnedCommandText("vid_restart; " + Work("after", 1ms), false, module);
        Cmd::ExecuteCommandBuffer();
    };
    restartThenWork();
    EXPECT_THAT(ran, ElementsAre("restart", "after"));
    NewFrame();
    restartThenWork();
    EXPECT_THAT(ran, ElementsAre("restart"));
    EXPECT_EQ(Count(log.Text(), "took more than 25 ms of this engine frame"), 1u) << log.Text();

    NewFrame();
    now += RESTART_LENGTH;
    restartThenWork();
    EXPECT_THAT(ran, ElementsAre("restart", "after"));
    EXPECT_EQ(Count(log.Text(), "took more than"), 1u);
}

// A package's loop of restarts, one a frame, ends at the first that counts: it takes the package past its budget, and
// the step of the loop that it had put off goes with the rest.
TEST_F(TextBudget, EndsAPackagesLoopOfTheEnginesWorkAtTheFirstThatCounts)
{
    NewFrame();
    const Support::LogCapture log;
    const Cmd::CommandOwner package = Downloaded("t_budget_restart_loop.hpk");
    Cmd::BufferOwnedCommandText(R"(alias t_restarts "vid_restart; delay 1f t_restarts"; t_restarts)", false, package);
    size_t restarts = 0;
    for (int frame = 0; frame < 20; frame++) {
        Cmd::RunDueDelays();
        Cmd::ExecuteCommandBuffer();
        restarts += std::ranges::count(ran, "restart");
        ran.clear();
    }
    EXPECT_EQ(restarts, 2u);
    EXPECT_EQ(Count(log.Text(), "took more than 25 ms of this engine frame"), 1u) << log.Text();
}

// The module calls of an owner's engine work count for that owner, and so do the loads that follow it, the client
// module's start in a new level among them, up to the end of the first frame that makes any; all else, and what the
// player's work leads to, counts for the module called.
TEST_F(TextBudget, CountsTheModuleCallsOfAnOwnersEngineWorkForThatOwner)
{
    NewFrame();
    const Cmd::CommandOwner package = Downloaded("t_budget_asker.hpk");
    const Cmd::BudgetHolder asker = Cmd::BudgetHolderOf(package);
    mapCallsFor.clear();
    Cmd::BufferOwnedCommandText("map", false, package);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(mapCallsFor, ElementsAre(asker));
    NewFrame();
    EXPECT_EQ(Cmd::OwnerOfModuleCall(false, 1ms), std::nullopt) << "a frame";
    NewFrame();
    EXPECT_EQ(Cmd::OwnerOfModuleCall(true, 1ms), asker);
    EXPECT_EQ(Cmd::OwnerOfModuleCall(true, 1ms), asker);
    NewFrame();
    EXPECT_EQ(Cmd::OwnerOfModuleCall(true, 1ms), std::nullopt) << "a later load";

    // Only within some frames.
    Cmd::BufferOwnedCommandText("map", false, package);
    Cmd::ExecuteCommandBuffer();
    for (uint64_t frame = 0; frame <= Cmd::SETTLE_FRAMES; frame++) {
        NewFrame();
    }
    EXPECT_EQ(Cmd::OwnerOfModuleCall(true, 1ms), std::nullopt);

    // The player's work ends what the package's led to.
    mapCallsFor.clear();
    Cmd::BufferOwnedCommandText("map", false, package);
    Cmd::BufferOwnedCommandText("map", false, PLAYER);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(mapCallsFor, ElementsAre(asker, std::nullopt));
    NewFrame();
    EXPECT_EQ(Cmd::OwnerOfModuleCall(true, 1ms), std::nullopt);
}

// The loads that an owner's work led to are part of that work: the owner has to leave the engine alone for as long
// again before its next is the engine's.
TEST_F(TextBudget, CountsTheLoadsThatAnOwnersWorkLedToInItsLength)
{
    NewFrame();
    const Support::LogCapture log;
    const Cmd::CommandOwner package = Downloaded("t_budget_long_settle.hpk");
    Cmd::BufferOwnedCommandText("map", false, package);
    Cmd::ExecuteCommandBuffer();
    NewFrame();
    // The client module's shutdown and its start in the level, with a restart of the renderer between.
    now += 10ms;
    EXPECT_EQ(Cmd::OwnerOfModuleCall(true, 10ms), Cmd::BudgetHolderOf(package));
    now += 200ms;
    EXPECT_EQ(Cmd::OwnerOfModuleCall(true, 10ms), Cmd::BudgetHolderOf(package));
    // Past the map's start and the two loads, though not past the renderer's restart between them.
    NewFrame();
    now += 2 * RESTART_LENGTH;
    Cmd::BufferOwnedCommandText("map; " + Work("after", 1ms), false, package);
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(ran, ElementsAre("map"));
    EXPECT_EQ(Count(log.Text(), "took more than 25 ms of this engine frame"), 1u) << log.Text();
}

struct Told {
    Cmd::CommandOwner owner;
    Cmd::TextClock::duration spent;
};
std::vector<Told> told;

// A module's and a package's text are told to the account of the modules' time, beyond the engine's own work.
TEST_F(TextBudget, TellsTheTimeOfModulesAndPackagesText)
{
    NewFrame();
    Cmd::SetTextTimeSink(
        [](const Cmd::CommandOwner& owner, Cmd::TextClock::duration spent, Cmd::TextClock::time_point) {
            told.push_back({owner, spent});
        });
    const Cmd::CommandOwner module = Downloaded("t_budget_told.hpk", true);
    Cmd::BufferOwnedCommandText(Work("m", 10ms), false, module);
    Cmd::BufferOwnedCommandText("vid_restart", false, module);
    Cmd::BufferOwnedCommandText(Work("me", 10ms), false, PLAYER);
    Cmd::BufferOwnedCommandText(Work("s", 10ms), false, {.server = true});
    Cmd::ExecuteCommandBuffer();
    Cmd::SetTextTimeSink(nullptr);

    // The restart's whole time is the engine's, so its command has none to tell.
    ASSERT_EQ(told.size(), 1u) << "the restart is the engine's";
    EXPECT_EQ(told[0].owner, module);
    EXPECT_EQ(told[0].spent, 10ms);
}

} // namespace
