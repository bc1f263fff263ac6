// What the command system shares with the built-in script commands and the cvar registry, and with nobody else.
#pragma once

#include "core/command/command.h"
#include "core/command/text_budget.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Cmd {

// Letters, digits, '_' and '.'; the pairs of button commands have a '+' or '-' in front.
bool IsValidCommandName(std::string_view name);

struct Expansion {
    std::string text;
    std::string secret; // the first cvar with Cvar::SECRET that the text names, or empty
};

// Replaces each "$name$" with the cvar's value, escaped so that it can split into arguments but start nothing else.
// None when the result would pass `limit` bytes.
std::optional<Expansion> ExpandCvars(std::string_view text, size_t limit);

// Runs text right after the running command as foreign text of `author` (a package's, a module's, the remote
// console's, a server's, with the downloaded package it comes from): for an alias that such text defined and a cvar's
// value that such text set, whoever runs it. What is foreign about the running command stays so.
void ExecuteForeignTextAfter(std::string_view text, CommandOwner author);

// Whose text is that the running command puts off: its owner, which of the player's origins it comes from, and
// whether it is a package's script that the player asked for. Never the engine's own work.
struct QueuedAuthor {
    CommandOwner owner;
    PlayerOrigin hand = PlayerOrigin::TYPED;
    bool askedByPlayer = false;
};
QueuedAuthor RunningQueuedAuthor();

// Appends text that runs as `author`'s, in a chain of its own: for what a delay put off.
void BufferAuthoredCommandText(std::string_view text, bool expandCvars, const QueuedAuthor& author);

// A new engine frame for the count of notices (see MayNotice).
void StartNoticeFrame();

// Calls the function once all that the running command queues from now on, directly or not, has run.
void CallAfterFollowUps(void (*function)());

// How many exec and preset are around the running command.
int RunningScriptDepth();

// Runs the text of a script right after the running command, as commands one script deeper than it. The text of a
// package's script is the package's; the player's hand that runs a file of the program's own packages keeps it the
// player's, but a downloaded package's file (`downloaded`) is that package's whoever runs it.
void ExecuteScriptAfter(std::string_view text, bool fromPackage, PackageSource downloaded = NO_DOWNLOADED_PACKAGE);

// For an engine command that is registered now: when a package's script took the name (an alias it defined, a cvar
// it created), the name is free again, with a warning, and true. Unlike a name that anyone else took, which stays as
// it is, such a name would let the package's text run as the player's command, or turn the command into a setting.
bool TakeNameBackFromPackageScript(std::string_view name);

// Measures one command that runs from the buffer: its time beyond the engine's own work and the commands measured
// within it, and what its text expanded to. Reading it tells the account of the modules' time.
class TextMeter {
public:
    struct Reading {
        TextClock::duration time;
        int64_t expandedBytes;
    };

    TextMeter();
    Reading Read(const CommandOwner& owner) const;

private:
    TextClock::time_point start;
    TextClock::duration unbudgetedBefore;
    TextClock::duration moduleCallsBefore;
    int64_t bytesBefore;
};

// The bytes that a command's text came to once expanded.
void NoteExpandedBytes(size_t bytes);

// Each frame renews every owner's budget; before the first, each outermost run of the buffer does.
void StartTextBudgetFrame();
void StartTextBudgetRun();

// True once `holder` has gone past its budget in this frame, or in this run of the start.
bool TextBudgetPassed(const BudgetHolder& holder);

// True, with the warning, when this command takes `holder` past its budget.
bool ChargeTextBudget(const BudgetHolder& holder, const TextMeter::Reading& reading, const CommandOwner& owner);

// Forgets the pending delays that `which` chooses, by their owner and their text.
void ForgetDelaysOf(const std::function<bool(const CommandOwner&, std::string_view command)>& which);

} // namespace Cmd
