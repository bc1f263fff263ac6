// The listen server's catch-up: every due step while the module keeps within its budget, and a drop past it.
#include "server/catch_up.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace std::chrono_literals;

TEST(CatchUp, RunsTheDueStepsUntilTheModulesBudgetIsTakenAndDropsTheRest)
{
    // residual, step, the module's time before the steps and per step, steps run, steps dropped, residual left
    const std::tuple<const char*, int, int, std::chrono::milliseconds, std::chrono::milliseconds, int, int, int>
        cases[] = {
            {"an engine frame of 60 ms at 25 ms steps", 60, 25, 0ms, 1ms, 2, 0, 10},
            {"less than a step", 24, 25, 0ms, 1ms, 0, 0, 24},
            {"200 ms at 1 ms steps of a quick module", 200, 1, 0ms, 1ms, 200, 0, 0},
            {"200 ms at 1 ms steps of a module of 1.9 s steps", 200, 1, 0ms, 1900ms, 1, 199, 0},
            {"200 ms at 25 ms steps of a module of 4.9 s steps", 210, 25, 0ms, 4900ms, 1, 7, 10},
            {"steps that reach the budget exactly", 100, 10, 0ms, 125ms, 2, 8, 0},
            {"a frame whose level start took the budget", 60, 25, 4900ms, 1ms, 0, 2, 10},
        };
    for (const auto& [what, residual, step, before, perStep, run, dropped, left] : cases) {
        SCOPED_TRACE(what);
        int due = residual;
        int steps = 0;
        std::chrono::steady_clock::duration spent = before;
        const int drop = RunDueSteps(
            due, step, SERVER_CATCH_UP_BUDGET,
            [&, perStep = perStep] {
                ++steps;
                spent += perStep;
            },
            [&] { return spent; });
        EXPECT_EQ(steps, run);
        EXPECT_EQ(drop, dropped);
        EXPECT_EQ(due, left);
    }
}

} // namespace
