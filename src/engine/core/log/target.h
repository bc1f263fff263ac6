// The outputs of the log: the graphical console, the terminal and the log file.
#pragma once

#include "core/log/log.h"

#include <cstddef>
#include <vector>

namespace Log {

class Target {
public:
    virtual ~Target() = default;

    // Gets the waiting events, oldest first, on any thread but one call at a time. Returning false leaves them
    // waiting; the 513th discards them all.
    virtual bool Process(const std::vector<Event>& events) = 0;
};

// Unlike a count of events alone, which lets 512 events of a megabyte each wait, the waiting events of a slot hold at
// most this many bytes, and passing it discards them as the 513th event does. What the start logs before the window
// opens takes some 50 kB; 4 MiB is far past it.
inline constexpr size_t MAX_WAITING_BYTES = 4 << 20;

// Slot n is selected by bit n of a TargetMask.
enum class TargetSlot { GraphicalConsole, Terminal, LogFile };

// Returns the slot's previous target. Null leaves the slot empty.
Target* RegisterTarget(TargetSlot slot, Target* target);

} // namespace Log
