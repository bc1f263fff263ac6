// How much of the game time that has passed the listen server simulates in one engine frame.
#pragma once

#include <chrono>

// The time the server module's calls may take in one engine frame before the game steps that are still due are
// dropped. The stand-in game's server module takes under 0.5 ms of an engine frame at the default step rate, a step or
// two of 25 ms, under the software renderer; a catch-up after the longest frame time the engine hands out with a
// server, 200 ms, is eight such steps and fits in the budget many times over. A module whose steps are slower than the
// game time they stand for falls behind, as a server without a client does, and the player's input is still read at
// least once per budget, plus one step.
constexpr std::chrono::milliseconds SERVER_CATCH_UP_BUDGET(250);

// Runs `step` once for each whole step of `stepMsec` in `residual`, and takes them from it. Unlike a catch-up that runs
// every step that is due, which a module of slow steps makes last minutes while nothing reads the player's input, this
// one runs no further step once `spent()`, the time the module's calls have taken in the engine frame, has reached
// `budget`: the time of the steps left is dropped, up to what is less than a step. A frame whose earlier calls, such as
// a level's start, took the budget runs none; the next frame goes on. Returns the number of steps dropped.
template <typename Step, typename Spent>
int RunDueSteps(int& residual, int stepMsec, std::chrono::steady_clock::duration budget, Step&& step, Spent&& spent)
{
    while (residual >= stepMsec) {
        if (spent() >= budget) {
            const int dropped = residual / stepMsec;
            residual -= dropped * stepMsec;
            return dropped;
        }
        residual -= stepMsec;
        step();
    }
    return 0;
}
