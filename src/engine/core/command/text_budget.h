// The time that others' text may take of one engine frame, each owner apart: a downloaded package with its modules, a
// module of the program's own, a server and the remote console. Main thread only.
#pragma once

#include "core/command/command.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Cmd {

using TextClock = std::chrono::steady_clock;

// The clock that every time of others' text is read from: the steady clock, unless a test sets one of its own, whose
// time it advances by exact amounts so that where a budget is passed does not depend on the machine's speed.
using TextClockReader = TextClock::time_point (*)();
void SetTextClock(TextClockReader reader); // nullptr for the steady clock
TextClock::time_point TextClockNow();

// The stand-in game's module queues a setting or a menu's command in a frame, a server a few commands, and the start of
// a game registers a few hundred bindings: all of it well within a millisecond. A quarter of a frame of 10 frames a
// second leaves the player's own commands, the game and the drawing three quarters of it whatever any owner queues,
// and lets a flood run only as many commands as fit in it before the rest is dropped.
constexpr std::chrono::milliseconds OWNER_FRAME_BUDGET{25};

// Before the first frame there is no frame to share, and the start must not depend on the machine's speed: there, each
// owner's commands of one run of the buffer may expand to this many bytes together, and what the owner has waiting past
// that is dropped. A package's default.cfg of a few hundred lines comes to some 10 kB, and a few hundred of the longest
// command that expansion lets through (64 KiB) fit.
constexpr int64_t MAX_OWNER_START_BYTES = 32 << 20;

// Whose budget a command counts against; none for the player's, the engine's and no one's.
struct BudgetHolder {
    enum class Kind : uint8_t { NONE, PACKAGE, MODULES, SERVER, REMOTE_CONSOLE };
    Kind kind = Kind::NONE;
    PackageSource downloaded = NO_DOWNLOADED_PACKAGE;

    explicit operator bool() const { return kind != Kind::NONE; }
    bool operator==(const BudgetHolder&) const = default;
};

// A downloaded package's script and its modules are one holder; the modules of the program's own packages and of the
// lib path another.
BudgetHolder BudgetHolderOf(const CommandOwner& owner);

// While one lives, the time that passes is the engine's own work, such as a map's load or a restart of the renderer,
// which counts in no owner's budget and in no module's time, whoever's command started it.
class UnbudgetedWork {
public:
    UnbudgetedWork();
    ~UnbudgetedWork();
    UnbudgetedWork(const UnbudgetedWork&) = delete;
    UnbudgetedWork& operator=(const UnbudgetedWork&) = delete;

private:
    TextClock::time_point start;
    bool outermost;
};

// True for the commands whose work is the engine's own (UnbudgetedWork): they load, restart or connect.
bool StartsEngineWork(std::string_view commandName);

// True when the command that runs now may have its work counted as the engine's own: one that starts such work, and
// the first that its owner starts in this frame, or in this run of the start. Unlike the engine's work whoever asks,
// an owner's second in one frame counts in its budget: a level or a window is loaded once a frame, and else a line of
// loads, restarts or connects that an owner queues in a loop would run past any budget.
bool ClaimsEngineWork(std::string_view commandName);

// Told of each command that is found and runs, by the name given: a press ("+forward") that an owner's text ran is
// kept until its release ("-forward") runs, so that the release may run past the owner's budget.
void NoteButtonCommand(std::string_view commandName);

// True for the text of a release whose press ran as `holder` and is not yet released.
bool ReleasesAPress(const BudgetHolder& holder, std::string_view text);

// Called for each module's call made while a command runs from the buffer, with the call's time: the module's account
// has it already, so the command's time leaves it out.
void NoteModuleCallTime(TextClock::duration spent);

// Told the time of each command of a module's or a package's text that ran from the buffer, beyond the engine's own
// work and the module calls within it, and when it ended: for the account of the time the modules keep the engine.
using TextTimeSink = void (*)(const CommandOwner& owner, TextClock::duration spent, TextClock::time_point end);
void SetTextTimeSink(TextTimeSink sink);

// Drops what `holder` has waiting in the buffer and in delays, but for the releases of its presses that ran.
void DropWaitingTextOf(const BudgetHolder& holder);

} // namespace Cmd
