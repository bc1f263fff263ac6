// What a module may pile up in the engine within one call into it, however long the call's time lets it go on.
#pragma once

#include <cstddef>
#include <string>

namespace VM {

// Counts the commands that a module queues and the lines that it logs, from the start of a call made while none waits
// to its end; the calls nested in it share its allowance. Past a bound, the rest of the call's are left out, with one
// warning for the call.
class CallAllowance {
public:
    // A module that queues a setting or a menu's command in a call queues one or two; a module's command that lists
    // what it holds, or the start of a game that registers its bindings, a few hundred, of some 40 bytes each. What
    // one call can queue, split into commands of a byte or two, then waits in the buffer as some 40 MB.
    static constexpr int MAX_COMMANDS = 10'000;
    static constexpr size_t MAX_COMMAND_BYTES = 256 << 10;

    // The stand-in game logs a line or two in a call; a listing of a module's command, thousands.
    static constexpr int MAX_LOG_LINES = 10'000;
    static constexpr size_t MAX_LOG_BYTES = 1 << 20;

    // `moduleName` names the module in the warnings.
    explicit CallAllowance(std::string moduleName) : moduleName(std::move(moduleName)) {}

    // At the start of a call made while none waits.
    void Renew();

    // False when a command of `bytes` would go past a bound of this call.
    bool TakeCommand(size_t bytes);

    // False when a line of `bytes` would go past a bound of this call.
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
        bool full = false; // warned, and taking nothing more in this call
    };

    bool Take(Pile& pile, size_t bytes, const Bound& bound);

    std::string moduleName;
    Pile commands;
    Pile logLines;
};

} // namespace VM
