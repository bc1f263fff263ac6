// The bounds on what a module piles up within one call.
#include "vm/call_allowance.h"

#include "core/log/log.h"

namespace VM {
namespace {

constexpr CallAllowance::Bound COMMAND_BOUND{CallAllowance::MAX_COMMANDS, CallAllowance::MAX_COMMAND_BYTES, "queued",
                                             "commands"};
constexpr CallAllowance::Bound LOG_BOUND{CallAllowance::MAX_LOG_LINES, CallAllowance::MAX_LOG_BYTES, "logged", "lines"};

} // namespace

void CallAllowance::Renew()
{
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
        Log::Warn("The %s module %s more than %d %s or %d bytes of them within one call; the rest are left out",
                  moduleName, bound.verb, bound.count, bound.noun, bound.bytes);
    }
    if (pile.full) {
        return false;
    }
    pile.count++;
    pile.bytes += bytes;
    return true;
}

} // namespace VM
