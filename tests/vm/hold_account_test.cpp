// The account of the time the modules keep the engine, on a clock of the test's own: the patterns of modules that
// hold it for good, and those of working games that must never look so.
#include "vm/hold_account.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using Account = VM::HoldAccount;
using Clock = Account::Clock;

// One engine frame: the calls of each module, then the engine's own work.
struct Frame {
    Clock::duration cgame;
    Clock::duration sgame;
    Clock::duration engine;
};

struct Outcome {
    std::optional<std::string> hung;
    Clock::duration after{}; // from the start of the run
};

// Runs the frames of `start` once, then those of `cycle` over and over, for three stretches or until a module is
// taken for hung.
Outcome RunFrames(const std::vector<Frame>& start, const std::vector<Frame>& cycle)
{
    Account account;
    const Clock::time_point begin = Clock::time_point{} + 1h;
    Clock::time_point now = begin;
    uint64_t frame = 0;
    const auto spend = [&](const char* module, Clock::duration spent) {
        if (spent.count() != 0) {
            now += spent;
            account.Spend(module, frame, spent, now);
        }
        return account.Verdict(now).has_value();
    };
    for (size_t next = 0; now - begin < 3 * Account::STRETCH; ++next, ++frame) {
        const Frame& step = next < start.size() ? start[next] : cycle[(next - start.size()) % cycle.size()];
        if (spend("cgame", step.cgame) || spend("sgame", step.sgame)) {
            return {account.Verdict(), now - begin};
        }
        now += step.engine;
    }
    return {};
}

// A start of the client module that takes 17 s, then the frames that the restart it queues waits for.
std::vector<Frame> RestartAfter(int frames)
{
    std::vector<Frame> cycle{{17s, {}, 5ms}};
    cycle.insert(cycle.end(), frames, {5ms, {}, 10ms});
    return cycle;
}

// A start of the stand-in game: the level's load in each module, then the settling frames.
const std::vector<Frame> LEVEL_START = {{300ms, 300ms, 50ms}, {20ms, 50ms, 20ms}};

TEST(HoldAccount, TakesForHungTheModuleThatHoldsTheEngineForGoodWithinTheStretch)
{
    const std::tuple<const char*, std::vector<Frame>, const char*> cases[] = {
        {"a client module that restarts itself two frames after each start", RestartAfter(2), "cgame"},
        {"one that restarts itself at the next frame", RestartAfter(1), "cgame"},
        {"one that restarts itself a few seconds after each start", RestartAfter(300), "cgame"},
        {"a server module of 950 ms a step", {{2ms, 950ms, 250ms}}, "sgame"},
        {"two modules of 500 ms, the client's the longer", {{520ms, 500ms, 200ms}}, "cgame"},
        {"two modules of 500 ms, the server's the longer", {{500ms, 520ms, 200ms}}, "sgame"},
        {"a server module of steps of 4.9 s", {{2ms, 4900ms, 20ms}}, "sgame"},
        {"many frames past the floor", {{2ms, 290ms, 5ms}}, "sgame"},
        // Some two frames a second, each module's frame far past the floor.
        {"two modules of 95 ms in a game", {{95ms, 95ms, 10ms}}, "cgame"},
        {"a client module of 190 ms in the menu", {{190ms, {}, 10ms}}, "cgame"},
        {"two modules of 60 ms in a game", {{60ms, 60ms, 10ms}}, "cgame"},
    };
    for (const auto& [what, cycle, hung] : cases) {
        SCOPED_TRACE(what);
        const Outcome run = RunFrames(LEVEL_START, cycle);
        EXPECT_EQ(run.hung, hung);
        EXPECT_LE(run.after, Account::STRETCH);
    }
}

TEST(HoldAccount, NeverTakesAWorkingGameForHung)
{
    const std::tuple<const char*, std::vector<Frame>, std::vector<Frame>> cases[] = {
        {"the stand-in game at 60 frames a second", LEVEL_START, {{1ms, 500us, 15ms}}},
        {"uncapped frames, nearly all of them the client module's", LEVEL_START, {{2ms, 100us, 300us}}},
        {"a timedemo whose frames are nearly all the client module's", {}, {{20ms, {}, 2ms}}},
        {"frames within the floor in both modules", LEVEL_START, {{24ms, 24ms, 1ms}}},
        {"the stand-in game at 1920 by 1080 under the software renderer, on a loaded machine",
         LEVEL_START,
         {{2ms, 2ms, 300ms}}},
        {"a start that takes the whole bound of a frame's loads, then the level's load",
         {{20s, {}, 5ms}, {5s, 3s, 10ms}},
         {{1ms, 1ms, 15ms}}},
        {"a restart of 17 s each minute", {}, RestartAfter(60'000 / 15)},
        {"a vid_restart every few seconds", LEVEL_START,
         [] {
             std::vector<Frame> cycle{{500ms, {}, 50ms}};
             cycle.insert(cycle.end(), 200, {1ms, 500us, 15ms});
             return cycle;
         }()},
        {"a frame of 4.9 s now and then", LEVEL_START,
         [] {
             std::vector<Frame> cycle{{4900ms, 1ms, 5ms}};
             cycle.insert(cycle.end(), 600, {1ms, 500us, 15ms});
             return cycle;
         }()},
    };
    for (const auto& [what, start, cycle] : cases) {
        SCOPED_TRACE(what);
        const Outcome run = RunFrames(start, cycle);
        EXPECT_EQ(run.hung, std::nullopt) << "after " << std::chrono::duration<double>(run.after).count() << " s";
    }
}

// The calls of one frame add up before the floor is taken off, however many the frame makes: a module that answers
// each of many console lines a little late holds the engine as one slow call would.
TEST(HoldAccount, AddsUpAFramesCallsBeforeTheFloor)
{
    Account account;
    Clock::time_point now = Clock::time_point{} + 1h;
    for (uint64_t frame = 1; !account.Verdict(now) && frame < 1000; ++frame) {
        for (int line = 0; line < 10; ++line) {
            now += 50ms;
            account.Spend("cgame", frame, 50ms, now);
        }
        now += 5ms;
    }
    EXPECT_EQ(account.Verdict(), "cgame");
    EXPECT_GT(account.Held("cgame", now), Account::HELD_BOUND);
    EXPECT_LE(account.Held("cgame", now), Account::HELD_BOUND + 500ms);

    // A verdict holds until the account is reset, which forgets all.
    now += Account::STRETCH;
    EXPECT_EQ(account.Verdict(now), "cgame");
    account.Reset();
    EXPECT_EQ(account.Verdict(now), std::nullopt);
    EXPECT_EQ(account.Held("cgame", now), Clock::duration{});
}

// Only what lies within the stretch counts: the part of a long load that began before it is left out.
TEST(HoldAccount, CountsOnlyTheTimeWithinTheStretch)
{
    Account account;
    Clock::time_point now = Clock::time_point{} + 1h;
    now += 20s;
    account.Spend("sgame", 1, 20s, now);
    EXPECT_EQ(account.Held("sgame", now), 20s - Account::FRAME_FLOOR);
    now += Account::STRETCH - 10s;
    EXPECT_EQ(account.Held("sgame", now), 10s);
    now += 10s;
    account.Spend("sgame", 2, 1ms, now);
    EXPECT_EQ(account.Held("sgame", now), Clock::duration{});
}

} // namespace
