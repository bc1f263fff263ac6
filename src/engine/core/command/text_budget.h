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
// which counts in no owner's budget, whoever's command started it. The module calls made within it are still counted
// in the account of the time the modules keep the engine, for the owner that OwnerOfModuleCall names or the module
// called; the rest of its time counts in no module's.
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

// Lives while a command that starts the engine's own work runs. Its time counts in no budget, and but for its module
// calls (OwnerOfModuleCall) in no module's time, when it is the first that its owner starts in this frame, or in this
// run of the start, and the owner's last such work lies at least as long behind as that work took: its command and the
// loads of the modules that it led to (below). Unlike the engine's work whoever asks, an owner's second in one frame
// counts in its budget, and so does one that follows the last sooner: a level or a window is loaded once a frame, and
// else a line of loads, restarts or connects that an owner queues in a loop, within one frame or one at each frame,
// would run past any budget and keep the engine from all else. A menu's restart of the window, and its start of a level
// once as long again has passed, count in none.
class EngineWorkCommand {
public:
    explicit EngineWorkCommand(std::string_view commandName);
    ~EngineWorkCommand();
    EngineWorkCommand(const EngineWorkCommand&) = delete;
    EngineWorkCommand& operator=(const EngineWorkCommand&) = delete;

private:
    bool startsWork;
    BudgetHolder holder;
    TextClock::time_point start;
    std::optional<UnbudgetedWork> unbudgeted;
    std::optional<BudgetHolder> outer;
};

// The frames after an owner's engine work within which the loads of the modules that it led to count for the owner: a
// map's start loads the client module's level two frames later, once the local client has its game state.
constexpr uint64_t SETTLE_FRAMES = 8;

// Told of each module call that no other encloses, after it, with its time: the owner that it counts for when that is
// not the module called. A call made within the engine's work that an owner's command started, a restart of a module
// or its start in a new level, is that owner's; so are the loads that follow that work until the end of the first
// frame in which one is made, within SETTLE_FRAMES. None for the work that the player, the engine or no one started,
// and for all other calls: those count for the module called, as its own.
std::optional<BudgetHolder> OwnerOfModuleCall(bool load, TextClock::duration spent);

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
