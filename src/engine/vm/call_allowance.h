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

// The time a module's calls take, kept for one engine frame's calls together and over a window of frames. A frame's
// calls and its loads each have one bound for the whole frame; a module that holds the engine for most of its time
// over a window of frames is taken for hung, as one whose call goes past the bound is.
class FrameBudget {
public:
    using Clock = std::chrono::steady_clock;

    enum class Kind { FRAME, LOAD };

    // A module whose calls of a frame keep the engine for more than this share of its time, not counting the loads
    // unless it loaded at every one of the frames, over HUNG_WINDOW_FRAMES frames in a row, and for more than
    // HUNG_FRAME_TIME a frame on average, is taken for hung. In a game of the stand-in game under the software renderer
    // at 1920 by 1080, its client module takes at most 1% of the engine's time over such a window (under 1 ms a frame),
    // its server module 0.2% (under 0.5 ms): the share is far past both, and below what a module that stalls every
    // frame takes, since the engine's own work on a frame is a few milliseconds. A second a frame is a freeze that no
    // real frame of a module makes, and five such frames are as long as a player waits before giving up. Both modules
    // have these bounds, each its own account.
    static constexpr double HUNG_SHARE = 0.9;
    static constexpr int HUNG_WINDOW_FRAMES = 5;
    static constexpr std::chrono::seconds HUNG_FRAME_TIME{1};

    // The time left to the calls of `kind` in engine frame `frame`, of the whole frame's `bound`: zero or less once
    // they have taken it all.
    Clock::duration Left(Kind kind, uint64_t frame, Clock::duration bound);

    // At the end of an outermost call of `kind` in engine frame `frame` that took `spent`, at `now`.
    void Spend(Kind kind, uint64_t frame, Clock::duration spent, Clock::time_point now);

    // True once the window that ends at `now` shows the module hung. A window that does not is closed, and the next
    // one starts at `now`, once it holds HUNG_WINDOW_FRAMES frames.
    bool IsHung(uint64_t frame, Clock::time_point now);

    // The time the calls of a frame have taken in engine frame `frame`.
    Clock::duration FrameCallTime(uint64_t frame) const
    {
        return frame == this->frame ? frameCalls : Clock::duration{};
    }

private:
    void Renew(uint64_t frame);
    // Once the module has loaded at each of HUNG_WINDOW_FRAMES frames in a row, up to `frame`: whether those frames'
    // calls, loads included, show it hung. The run starts anew after.
    bool IsLoadingWithoutEnd(uint64_t frame, Clock::time_point now);
    static bool IsHungFor(Clock::duration moduleTime, Clock::duration engineTime);

    uint64_t frame = 0;
    Clock::duration frameCalls{};
    Clock::duration loadCalls{};

    bool windowOpen = false;
    uint64_t windowFirstFrame = 0;
    Clock::time_point windowStart;
    Clock::duration windowFrameCalls{};
    Clock::duration windowLoadCalls{};

    // The frames in a row, up to the last that loaded, in each of which the module loaded, and their calls' time.
    uint64_t loadRunFrames = 0;
    uint64_t loadRunLastFrame = 0;
    Clock::time_point loadRunStart;
    Clock::duration loadRunCalls{};
};

} // namespace VM
