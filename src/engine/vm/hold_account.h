// How long the game's modules keep the engine, both together, over the last stretch of wall time: a module that
// holds it for most of that time is taken for hung, whether by slow frames, slow loads or restarts of itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace VM {

class HoldAccount {
public:
    using Clock = std::chrono::steady_clock;

    // A start may take the whole bound of one frame's loads, 20 s, and the level's load come after it in the next
    // frame: the stand-in game's takes 0.3 s, a large level a few seconds. The share of the stretch is past both
    // together, with room to spare, and a module that holds the engine for half of each minute leaves a game that no
    // one can play.
    static constexpr std::chrono::seconds STRETCH{60};
    static constexpr double SHARE = 0.5;
    static constexpr Clock::duration HELD_BOUND = std::chrono::duration_cast<Clock::duration>(STRETCH * SHARE);

    // What each module takes of one engine frame up to this, its calls and its text together, counts for nothing, so
    // that a frame that is short only because nothing caps it, as in a timedemo, never makes a module look hung however
    // large its share. Two modules within their floors take at most half of a frame of 100 ms. Past the floors, the
    // share lets the modules have as much again as the floors and the engine's own work of the frames, so the frames of
    // modules that are not taken for hung last 100 ms and twice the engine's own work at most, over the stretch: 10
    // frames a second were that nothing, 5 with 50 ms of it. In a game of the stand-in game at 1920 by 1080 under the
    // software renderer, on a loaded machine, its client module takes 6.2 ms of a frame at most, 5.4 ms in the menu,
    // and its server module 3.4 ms of a step (with the sanitizers 3.0, 3.7 and 1.5 ms): a quarter of the floor. Their
    // loads are past it: the level's start and a restart of the renderer take the client module 0.3 s (0.6 s with the
    // sanitizers), the server module's start 12 ms.
    static constexpr std::chrono::milliseconds FRAME_FLOOR{25};

    // At the end of an outermost call of `module` in engine frame `frame` that took `spent`, up to `now`, or of a
    // command of its text. The times of a module's calls and text in one frame add up before the floor is taken off.
    void Spend(std::string_view module, uint64_t frame, Clock::duration spent, Clock::time_point now);

    // The module taken for hung: once the modules' time beyond the floors, over the stretch that ends at `now`, goes
    // past the share of it, the one that took the most. It stays so until Reset.
    const std::optional<std::string>& Verdict(Clock::time_point now);
    const std::optional<std::string>& Verdict() const { return verdict; }

    // What one module kept of the stretch that ends at `now`, beyond its floors.
    Clock::duration Held(std::string_view module, Clock::time_point now) const;

    void Reset() { *this = {}; }

private:
    // One engine frame of one module, whose time beyond the floor ends at `end`.
    struct Frame {
        uint64_t frame;
        Clock::duration calls;
        Clock::time_point end;

        Clock::duration Beyond() const { return calls > FRAME_FLOOR ? calls - FRAME_FLOOR : Clock::duration{}; }
        Clock::duration WithinStretchOf(Clock::time_point now) const;
    };
    struct Module {
        std::string name;
        // Only frames beyond the floor, and the last one: at most one for each FRAME_FLOOR of the stretch.
        std::deque<Frame> frames;
    };

    Module& Of(std::string_view name);
    void Forget(Clock::time_point now);

    std::vector<Module> modules;
    // The time beyond the floors of all the frames kept, whole, which bounds what lies within the stretch.
    Clock::duration keptBeyond{};
    std::optional<std::string> verdict;
};

// The account that every module host shares, for the whole run.
HoldAccount& EngineHoldAccount();

} // namespace VM
