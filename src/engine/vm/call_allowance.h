// What a module may pile up in the engine, and how long it may keep the engine, within one engine frame, however
// many calls the frame makes into it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace VM {

// Counts the engine's frames; the start-up before the first one counts as frame 0. The application calls it at the
// start of each frame, and each module renews its allowance and its budget at its first call of a new frame.
void BeginEngineFrame();
uint64_t EngineFrame();

// Counts the commands that a module queues and the lines that it logs within one engine frame: its frame, its input
// and every console line that reaches it share one allowance. Past a bound, the rest of the frame's are left out,
// with one warning for the frame.
class CallAllowance {
public:
    // A module that queues a setting or a menu's command in a frame queues one or two; a module's command that lists
    // what it holds, or the start of a game that registers its bindings, a few hundred, of some 40 bytes each. What
    // one frame can queue, split into commands of a byte or two, then waits in the buffer as some 40 MB.
    static constexpr int MAX_COMMANDS = 10'000;
    static constexpr size_t MAX_COMMAND_BYTES = 256 << 10;

    // The stand-in game logs a line or two in a frame; a listing of a module's command, thousands. At 125 frames a
    // second the bytes are 125 MiB a second at most, which the console's and the log's own bounds then hold.
    static constexpr int MAX_LOG_LINES = 10'000;
    static constexpr size_t MAX_LOG_BYTES = 1 << 20;

    // `moduleName` names the module in the warnings.
    explicit CallAllowance(std::string moduleName) : moduleName(std::move(moduleName)) {}

    // At the start of an outermost call: renews the allowance when `frame` is not the one it was last renewed for.
    void RenewFor(uint64_t frame);

    // False when a command of `bytes` would go past a bound of this frame.
    bool TakeCommand(size_t bytes);

    // False when a line of `bytes` would go past a bound of this frame.
    bool TakeLogLine(size_t bytes);

    struct Bound {
        int count;
        size_t bytes;
        const char* verb; // with the noun, what the warning says the module did
        const char* noun;
    };

private:
    struct Pile {
        int count = 0;
        size_t bytes = 0;
        bool full = false; // warned, and taking nothing more in this frame
    };

    bool Take(Pile& pile, size_t bytes, const Bound& bound);

    std::string moduleName;
    uint64_t frame = 0;
    Pile commands;
    Pile logLines;
};

// The time a module's calls take within one engine frame: a frame's calls and its loads each have one bound for the
// whole frame. Whether a module holds the engine over many frames is the shared HoldAccount's to judge.
class FrameBudget {
public:
    using Clock = std::chrono::steady_clock;

    enum class Kind { FRAME, LOAD };

    // The time left to the calls of `kind` in engine frame `frame`, of the whole frame's `bound`: zero or less once
    // they have taken it all.
    Clock::duration Left(Kind kind, uint64_t frame, Clock::duration bound);

    // At the end of an outermost call of `kind` in engine frame `frame` that took `spent`.
    void Spend(Kind kind, uint64_t frame, Clock::duration spent);

    // The time the calls of a frame have taken in engine frame `frame`.
    Clock::duration FrameCallTime(uint64_t frame) const
    {
        return frame == this->frame ? frameCalls : Clock::duration{};
    }

private:
    void Renew(uint64_t frame);

    uint64_t frame = 0;
    Clock::duration frameCalls{};
    Clock::duration loadCalls{};
};

} // namespace VM
