// The account of the time the game's modules keep the engine, and its verdict.
#include "vm/hold_account.h"

#include <algorithm>

namespace VM {

HoldAccount::Clock::duration HoldAccount::Frame::WithinStretchOf(Clock::time_point now) const
{
    const Clock::time_point stretchStart = now - STRETCH;
    const Clock::time_point begin = std::max(end - Beyond(), stretchStart);
    return end > begin ? end - begin : Clock::duration{};
}

HoldAccount::Module& HoldAccount::Of(std::string_view name)
{
    const auto found = std::ranges::find(modules, name, &Module::name);
    if (found != modules.end()) {
        return *found;
    }
    return modules.emplace_back(Module{std::string(name), {}});
}

void HoldAccount::Spend(std::string_view name, uint64_t frame, Clock::duration spent, Clock::time_point now)
{
    Module& module = Of(name);
    if (module.frames.empty() || module.frames.back().frame != frame) {
        // A frame within the floor is of no more use once the next has begun.
        if (!module.frames.empty() && module.frames.back().Beyond() == Clock::duration{}) {
            module.frames.pop_back();
        }
        module.frames.push_back({frame, {}, now});
    }
    Frame& current = module.frames.back();
    keptBeyond -= current.Beyond();
    current.calls += spent;
    current.end = now;
    keptBeyond += current.Beyond();
    Forget(now);
}

void HoldAccount::Forget(Clock::time_point now)
{
    for (Module& module : modules) {
        while (module.frames.size() > 1 && module.frames.front().end <= now - STRETCH) {
            keptBeyond -= module.frames.front().Beyond();
            module.frames.pop_front();
        }
    }
}

HoldAccount::Clock::duration HoldAccount::Held(std::string_view name, Clock::time_point now) const
{
    const auto found = std::ranges::find(modules, name, &Module::name);
    Clock::duration held{};
    if (found != modules.end()) {
        for (const Frame& frame : found->frames) {
            held += frame.WithinStretchOf(now);
        }
    }
    return held;
}

// Unlike a rule over a count of frames, which leaves out loads but for a run of frames that each load, this one
// measures wall time and counts every call alike: a module that restarts itself every few frames, or two modules that
// each take just under what one may, cannot keep the engine for good.
const std::optional<std::string>& HoldAccount::Verdict(Clock::time_point now)
{
    if (verdict || keptBeyond <= HELD_BOUND) {
        return verdict;
    }
    Clock::duration total{};
    Clock::duration most{};
    const Module* holder = nullptr;
    for (const Module& module : modules) {
        const Clock::duration held = Held(module.name, now);
        total += held;
        if (!holder || held > most) {
            most = held;
            holder = &module;
        }
    }
    if (total > HELD_BOUND) {
        verdict = holder->name;
    }
    return verdict;
}

HoldAccount& EngineHoldAccount()
{
    static HoldAccount account;
    return account;
}

} // namespace VM
