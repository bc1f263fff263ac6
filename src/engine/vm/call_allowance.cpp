// The bounds on what a module piles up, and on the time it takes, within one engine frame.
#include "vm/call_allowance.h"

#include "core/log/log.h"

namespace VM {
namespace {

constexpr CallAllowance::Bound COMMAND_BOUND{CallAllowance::MAX_COMMANDS, CallAllowance::MAX_COMMAND_BYTES, "queued",
                                             "commands"};
constexpr CallAllowance::Bound LOG_BOUND{CallAllowance::MAX_LOG_LINES, CallAllowance::MAX_LOG_BYTES, "logged", "lines"};

uint64_t engineFrame = 0;

} // namespace

void BeginEngineFrame()
{
    engineFrame++;
}

uint64_t EngineFrame()
{
    return engineFrame;
}

// Unlike an allowance renewed at every outermost call, which a module that is sent one console line after another
// would get afresh for each, this one lasts the whole engine frame.
void CallAllowance::RenewFor(uint64_t frame)
{
    if (frame == this->frame) {
        return;
    }
    this->frame = frame;
    commands = {};
    logLines = {};
}

bool CallAllowance::TakeCommand(size_t bytes)
{
    return Take(commands, bytes, COMMAND_BOUND);
}

bool CallAllowance::TakeLogLine(size_t bytes)
{
    return Take(logLines, bytes, LOG_BOUND);
}

bool CallAllowance::Take(Pile& pile, size_t bytes, const Bound& bound)
{
    if (!pile.full && (pile.count == bound.count || bytes > bound.bytes - pile.bytes)) {
        pile.full = true;
        Log::Warn("The %s module %s more than %d %s or %d bytes of them within one engine frame; the rest are left out",
                  moduleName, bound.verb, bound.count, bound.noun, bound.bytes);
    }
    if (pile.full) {
        return false;
    }
    pile.count++;
    pile.bytes += bytes;
    return true;
}

void FrameBudget::Renew(uint64_t frame)
{
    if (frame != this->frame) {
        this->frame = frame;
        frameCalls = loadCalls = {};
    }
}

FrameBudget::Clock::duration FrameBudget::Left(Kind kind, uint64_t frame, Clock::duration bound)
{
    Renew(frame);
    return bound - (kind == Kind::FRAME ? frameCalls : loadCalls);
}

void FrameBudget::Spend(Kind kind, uint64_t frame, Clock::duration spent, Clock::time_point now)
{
    Renew(frame);
    if (!windowOpen) {
        windowOpen = true;
        windowFirstFrame = frame;
        windowStart = now - spent;
        windowFrameCalls = windowLoadCalls = {};
    }
    if (kind == Kind::FRAME) {
        frameCalls += spent;
        windowFrameCalls += spent;
    } else {
        loadCalls += spent;
        windowLoadCalls += spent;
        if (loadRunFrames == 0 || frame > loadRunLastFrame + 1) {
            loadRunFrames = 0;
            loadRunStart = now - spent;
            loadRunCalls = {};
        }
        if (loadRunFrames == 0 || frame != loadRunLastFrame) {
            loadRunFrames++;
            loadRunLastFrame = frame;
        }
    }
    if (loadRunFrames != 0) {
        loadRunCalls += spent;
    }
}

// Unlike loads that are left out whenever they come, those of a run of frames that each loaded count as the module's
// frames do: no level loads at every frame, but a module that queues a restart of itself at each start does, and would
// else hold the engine for the whole load bound at every frame without end.
bool FrameBudget::IsLoadingWithoutEnd(uint64_t frame, Clock::time_point now)
{
    if (loadRunFrames < HUNG_WINDOW_FRAMES || frame != loadRunLastFrame) {
        return false;
    }
    const bool hung = IsHungFor(loadRunCalls, now - loadRunStart);
    loadRunFrames = 0;
    return hung;
}

bool FrameBudget::IsHungFor(Clock::duration moduleTime, Clock::duration engineTime)
{
    return moduleTime > HUNG_WINDOW_FRAMES * Clock::duration(HUNG_FRAME_TIME) &&
           std::chrono::duration<double>(moduleTime).count() >
               HUNG_SHARE * std::chrono::duration<double>(engineTime).count();
}

// The loads are left out of both sides, but for a run of frames that each loaded: a level's load is bounded of its own,
// and must not make the frames around it look like a hung module's.
bool FrameBudget::IsHung(uint64_t frame, Clock::time_point now)
{
    if (IsLoadingWithoutEnd(frame, now)) {
        return true;
    }
    if (!windowOpen || frame - windowFirstFrame + 1 < HUNG_WINDOW_FRAMES) {
        return false;
    }
    const bool hung = IsHungFor(windowFrameCalls, now - windowStart - windowLoadCalls);
    windowOpen = false;
    return hung;
}

} // namespace VM
