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

void FrameBudget::Spend(Kind kind, uint64_t frame, Clock::duration spent)
{
    Renew(frame);
    (kind == Kind::FRAME ? frameCalls : loadCalls) += spent;
}

} // namespace VM
