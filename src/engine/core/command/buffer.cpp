// The command buffer: commands that wait to be run. Any thread may add to it.
#include "core/command/command.h"
#include "core/command/internal.h"

#include "core/immortal.h"
#include "core/log/log.h"
#include "core/scope_guard.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace Cmd {
namespace {

// The stand-in game's start-up configuration runs some 60 commands in one go, and an autoexec.cfg of 1 000 lines of
// binds, aliases and settings that runs three more files some 1 900. A loop of commands that print, slower than most,
// is stopped within about a second.
constexpr int MAX_COMMANDS_PER_RUN = 200'000;

// What the commands of a run queue waits in memory, some 70 bytes a command. The same configurations queue about as
// many as they run, and a loop that queues up to two for each it runs is left to the bound above; one that queues many
// for each (a cvar of a thousand vstr of itself) is stopped here with some 30 MB waiting, where the count of commands
// run would only stop it with gigabytes.
constexpr int MAX_QUEUED_PER_RUN = 400'000;

// Enough of a stopped command to recognise it, however long the command is.
constexpr size_t SHOWN_COMMAND_LENGTH = 120;

// Where a waiting command comes from. Whatever a running command queues belongs to its chain, the commands that one
// command from outside led to; what it queues in front also shares its origin and its place among scripts. What a
// package's script leads to stays the package's wherever it is queued, since the package wrote it.
struct Origin {
    bool fromPlayer = false;
    bool fromPackage = false; // never with fromPlayer: what the player ran is the player's
    int scriptDepth = 0;      // exec and preset around the command
    uint64_t chain = 0;       // 0 while a command from outside has none yet
};

struct BufferEntry {
    std::string text;
    Environment* environment;
    bool expandCvars;
    bool fromTerminal;
    Origin origin;
    void (*marker)() = nullptr; // called in place of running the text
};

// How many commands the commands that this thread runs have queued, ever.
thread_local uint64_t followUpsQueued = 0;

struct CommandBuffer {
    using Entries = std::deque<BufferEntry>;

    std::mutex lock; // never held while a command runs
    Entries entries;
    uint64_t lastChain = 0;

    // Each command from outside begins a chain of its own.
    void Insert(Entries::iterator position, std::string_view text, BufferEntry entry)
    {
        const bool chained = entry.origin.chain != 0;
        for (const std::string_view command : SplitCommands(text)) {
            entry.text = command;
            if (chained) {
                followUpsQueued++;
            } else {
                entry.origin.chain = ++lastChain;
            }
            position = std::next(entries.insert(position, entry));
        }
    }
};

CommandBuffer& Buffer()
{
    return Util::Immortal<CommandBuffer>();
}

// The origin of the command that this thread runs from the buffer; only the main thread runs any.
thread_local Origin* runningOrigin = nullptr;

// Set once the start's own configuration files begin; what a package's script changes before is its default.
bool playerConfigurationBegun = false;

// Other threads, and the main thread between commands, queue commands from outside.
Origin FollowUpOrigin(bool atEnd)
{
    if (!runningOrigin) {
        return {};
    }
    return atEnd ? Origin{.fromPackage = runningOrigin->fromPackage, .chain = runningOrigin->chain} : *runningOrigin;
}

std::optional<BufferEntry> TakeFirstEntry()
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    if (buffer.entries.empty()) {
        return std::nullopt;
    }
    BufferEntry entry = std::move(buffer.entries.front());
    buffer.entries.pop_front();
    return entry;
}

// What waits of other chains, the player's own configuration and commands among it, is no part of the runaway.
void StopRunaway(const BufferEntry& stopped, int bound, std::string_view what)
{
    Log::Warn("Runaway commands stopped at '%s': more than %d %s in one go; what else led there is dropped",
              std::string_view(stopped.text).substr(0, SHOWN_COMMAND_LENGTH), bound, what);
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    std::erase_if(buffer.entries, [chain = stopped.origin.chain](const BufferEntry& entry) {
        return !entry.marker && entry.origin.chain == chain;
    });
}

} // namespace

Environment::~Environment()
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    for (BufferEntry& entry : buffer.entries) {
        if (entry.environment == this) {
            entry.environment = nullptr;
        }
    }
}

void BufferCommandTextInternal(std::string_view text, bool expandCvars, Environment* env, bool atEnd)
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    buffer.Insert(atEnd ? buffer.entries.end() : buffer.entries.begin(), text,
                  {"", env, expandCvars, false, FollowUpOrigin(atEnd)});
}

void BufferCommandText(std::string_view text, bool expandCvars, Environment* env)
{
    BufferCommandTextInternal(text, expandCvars, env, true);
}

void BufferTerminalLine(std::string_view text, bool expandCvars)
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    const auto lastLine = std::find_if(buffer.entries.rbegin(), buffer.entries.rend(),
                                       [](const BufferEntry& entry) { return entry.fromTerminal; });
    buffer.Insert(lastLine.base(), text, {"", nullptr, expandCvars, true, {.fromPlayer = true}});
}

void BufferPlayerCommands(std::string_view text, bool expandCvars)
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    buffer.Insert(buffer.entries.end(), text, {"", nullptr, expandCvars, false, {.fromPlayer = true}});
}

bool RunningPlayerCommand()
{
    return runningOrigin && runningOrigin->fromPlayer;
}

bool RunningPackageScript()
{
    return runningOrigin && runningOrigin->fromPackage;
}

void ExecutePlayerCommand(std::string_view text)
{
    Origin origin{.fromPlayer = true};
    const Util::ScopeGuard restore([outer = runningOrigin] { runningOrigin = outer; });
    runningOrigin = &origin;
    ExecuteCommand(text);
}

CommandOwner RunningCommandOwner()
{
    return runningOrigin ? CommandOwner{runningOrigin->fromPlayer, runningOrigin->fromPackage} : CommandOwner{};
}

void BufferOwnedCommandText(std::string_view text, bool expandCvars, CommandOwner owner)
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    const Origin origin{.fromPlayer = owner.player,
                        .fromPackage = owner.package,
                        .chain = runningOrigin ? runningOrigin->chain : 0}; // a running command's follow-up
    buffer.Insert(buffer.entries.end(), text, {"", nullptr, expandCvars, false, origin});
}

void CallAfterFollowUps(void (*function)())
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    buffer.entries.push_front({"", nullptr, false, false, {}, function});
}

void BufferPlayerConfigurationBoundary()
{
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    buffer.entries.push_back({"", nullptr, false, false, {}, [] { playerConfigurationBegun = true; }});
}

bool ChangeHoldsForThisRunOnly()
{
    return playerConfigurationBegun && RunningPackageScript();
}

int RunningScriptDepth()
{
    return runningOrigin ? runningOrigin->scriptDepth : 0;
}

void ExecuteScriptAfter(std::string_view text, bool fromPackage)
{
    Origin* const running = runningOrigin;
    const bool wasFromPackage = running && running->fromPackage;
    if (running) {
        running->scriptDepth++;
        running->fromPackage = wasFromPackage || (fromPackage && !running->fromPlayer);
    }
    const Util::ScopeGuard back([running, wasFromPackage] {
        if (running) {
            running->scriptDepth--;
            running->fromPackage = wasFromPackage;
        }
    });
    GetEnvironment().ExecuteAfter(text, true);
}

void ExecuteModuleTextAfter(std::string_view text, bool expandCvars)
{
    Origin* const running = runningOrigin;
    const bool wasFromPlayer = running && running->fromPlayer;
    if (running) {
        running->fromPlayer = false;
    }
    const Util::ScopeGuard back([running, wasFromPlayer] {
        if (running) {
            running->fromPlayer = wasFromPlayer;
        }
    });
    GetEnvironment().ExecuteAfter(text, expandCvars);
}

void ExecuteCommandBuffer()
{
    // A command may run the buffer itself; its own origin holds again afterwards.
    const Util::ScopeGuard restore([outer = runningOrigin] { runningOrigin = outer; });
    int ran = 0;
    uint64_t queuedBefore = followUpsQueued;
    while (std::optional<BufferEntry> entry = TakeFirstEntry()) {
        if (entry->marker) {
            entry->marker();
        } else if (++ran > MAX_COMMANDS_PER_RUN) {
            StopRunaway(*entry, MAX_COMMANDS_PER_RUN, "ran");
            ran = 0;
            queuedBefore = followUpsQueued;
        } else {
            runningOrigin = &entry->origin;
            ExecuteCommand(entry->text, entry->expandCvars, entry->environment);
            runningOrigin = nullptr;
            // The command that went past the bound is the one that queued.
            if (followUpsQueued - queuedBefore > MAX_QUEUED_PER_RUN) {
                StopRunaway(*entry, MAX_QUEUED_PER_RUN, "were queued");
                ran = 0;
                queuedBefore = followUpsQueued;
            }
        }
    }
}

} // namespace Cmd
