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
#include <string>
#include <vector>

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

// The text of what the commands of a run queue. A start's configuration queues some 2 kB, and a player's autoexec.cfg
// of 5 000 lines 173 kB; four scripts at the largest size that exec reads are 16 MB. With the bound above, what waits
// stays within some 60 MB however long the commands that a loop copies into the buffer are.
constexpr int64_t MAX_QUEUED_BYTES_PER_RUN = 32 << 20;

// Enough of a stopped command to recognise it, however long the command is.
constexpr size_t SHOWN_COMMAND_LENGTH = 120;

// Where a waiting command comes from. Whatever a running command queues belongs to its chain, the commands that one
// command from outside led to; what it queues in front also shares its origin and its place among scripts. What a
// package's script leads to stays the package's wherever it is queued, since the package wrote it.
struct Origin {
    CommandOwner owner; // never the player's together with a foreign owner: what the player ran is the player's
    PlayerOrigin hand = PlayerOrigin::TYPED; // while owner.player
    // A package's script that the player's hand asked for ("preset" of a downloaded package's file): the package's,
    // but what it changes is saved as the player's own choices are.
    bool askedByPlayer = false;
    int scriptDepth = 0; // exec and preset around the command
    uint64_t chain = 0;  // 0 while a command from outside has none yet
};

constexpr CommandOwner PLAYER{.player = true};

struct BufferEntry {
    std::string text;
    Environment* environment;
    bool expandCvars;
    bool fromTerminal;
    Origin origin;
    void (*marker)() = nullptr; // called in place of running the text
};

struct Queued {
    uint64_t commands = 0;
    uint64_t bytes = 0; // of their text

    Queued operator-(const Queued& earlier) const { return {commands - earlier.commands, bytes - earlier.bytes}; }
};

// A bound that the commands of one run, or one text from outside, went past.
struct PassedBound {
    int64_t bound;
    std::string_view what;
};

std::optional<PassedBound> Passed(const Queued& queued)
{
    if (queued.commands > MAX_QUEUED_PER_RUN) {
        return PassedBound{MAX_QUEUED_PER_RUN, "were queued"};
    }
    if (queued.bytes > MAX_QUEUED_BYTES_PER_RUN) {
        return PassedBound{MAX_QUEUED_BYTES_PER_RUN, "bytes were queued"};
    }
    return std::nullopt;
}

// What the commands that this thread runs have queued, ever, and what they had when the run that this thread is in
// began, or stopped its last runaway.
thread_local Queued followUpsQueued;
thread_local Queued queuedBeforeRun;

struct CommandBuffer {
    using Entries = std::deque<BufferEntry>;

    std::mutex lock; // never held while a command runs
    Entries entries;
    uint64_t lastChain = 0;

    // Each command from outside begins a chain of its own. Unlike a text cut whole, the text is cut only as far as
    // the bounds of a run let it queue, so that its cost stays within them however many commands it holds. A run's
    // follow-ups stop where the run passes a bound, and the run then stops them as a runaway; a text from outside that
    // alone would pass one is refused whole, and the bound returned.
    std::optional<PassedBound> Insert(Entries::iterator position, std::string_view text, BufferEntry entry)
    {
        const bool chained = entry.origin.chain != 0;
        Queued fromOutside;
        Queued& queued = chained ? followUpsQueued : fromOutside;
        const Queued before = chained ? queuedBeforeRun : Queued{};
        const ptrdiff_t first = position - entries.begin();
        CommandSplitter splitter(text);
        while (const std::optional<std::string_view> command = splitter.Next()) {
            queued.commands++;
            queued.bytes += command->size();
            if (const std::optional<PassedBound> passed = Passed(queued - before)) {
                if (!chained) {
                    entries.erase(entries.begin() + first, position);
                    return passed;
                }
                break;
            }
            entry.text = *command;
            if (!chained) {
                entry.origin.chain = ++lastChain;
            }
            position = std::next(entries.insert(position, entry));
        }
        return std::nullopt;
    }
};

CommandBuffer& Buffer()
{
    return Util::Immortal<CommandBuffer>();
}

// The origin of the command that this thread runs from the buffer; only the main thread runs any.
thread_local Origin* runningOrigin = nullptr;

// The names of the downloaded packages that owners refer to; the first, empty, is none.
struct DownloadedPackages {
    std::vector<std::string> files{1};
};

std::vector<std::string>& DownloadedPackageFiles()
{
    return Util::Immortal<DownloadedPackages>().files;
}

// Set once the start's own configuration files begin; what a package's script changes before is its default.
bool playerConfigurationBegun = false;

// Unlike a follow-up that takes on all of its origin, what a running command queues is never the engine's own work:
// that is what the engine does itself, in its scope, and text queued there (a server's, a package's) would run with
// the rights of the engine's corrections.
CommandOwner QueuedOwner(CommandOwner owner)
{
    owner.engine = false;
    return owner;
}

// Other threads, and the main thread between commands, queue commands from outside: no one's, which may do nothing
// that only the player may.
Origin FollowUpOrigin(bool atEnd)
{
    if (!runningOrigin) {
        return {};
    }
    Origin origin = *runningOrigin;
    origin.owner = QueuedOwner(origin.owner);
    if (!atEnd) {
        return origin;
    }
    origin.owner.player = false;
    return Origin{.owner = origin.owner, .askedByPlayer = origin.askedByPlayer, .chain = origin.chain};
}

// The owner as a command may carry it: the player's only when nothing foreign is about it.
CommandOwner Normalised(CommandOwner owner)
{
    owner.player = owner.player && !owner.Foreign();
    return owner;
}

// What a command queued with an owner starts from: the owner's, in the running command's chain if there is one. An
// owner that is the player's was taken from the player's hand (the command that asked, a binding that the player
// set), and keeps the running origin's place among the player's, or is a binding's press.
Origin OwnedOrigin(CommandOwner owner)
{
    owner = Normalised(owner);
    const bool playersRunning = runningOrigin && runningOrigin->owner.PlayersHand();
    return {.owner = owner,
            .hand = playersRunning ? runningOrigin->hand : PlayerOrigin::BINDING,
            .chain = runningOrigin ? runningOrigin->chain : 0};
}

// The origin that a module's request made between commands runs in.
thread_local Origin moduleRequestOrigin;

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

void WarnRunaway(std::string_view stopped, int64_t bound, std::string_view what)
{
    Log::Warn("Runaway commands stopped at '%s': more than %d %s in one go; what else led there is dropped",
              stopped.substr(0, SHOWN_COMMAND_LENGTH), bound, what);
}

// Inserts under the buffer's lock, at the place that `where` finds there.
template <typename Where>
void InsertText(std::string_view text, BufferEntry entry, Where where)
{
    CommandBuffer& buffer = Buffer();
    std::optional<PassedBound> refused;
    {
        const std::lock_guard lock(buffer.lock);
        refused = buffer.Insert(where(buffer.entries), text, std::move(entry));
    }
    if (refused) {
        WarnRunaway(CommandSplitter(text).Next().value_or(""), refused->bound, refused->what);
    }
}

// What waits of other chains, the player's own configuration and commands among it, is no part of the runaway.
void StopRunaway(const BufferEntry& stopped, int64_t bound, std::string_view what)
{
    WarnRunaway(stopped.text, bound, what);
    CommandBuffer& buffer = Buffer();
    const std::lock_guard lock(buffer.lock);
    std::erase_if(buffer.entries, [chain = stopped.origin.chain](const BufferEntry& entry) {
        return !entry.marker && entry.origin.chain == chain;
    });
}

// Counts the runs of the buffer within one another: only the outermost begins a run of the start.
thread_local int runDepth = 0;

} // namespace

void DropWaitingTextOf(const BudgetHolder& holder)
{
    {
        CommandBuffer& buffer = Buffer();
        const std::lock_guard lock(buffer.lock);
        std::erase_if(buffer.entries, [&holder](const BufferEntry& entry) {
            return !entry.marker && BudgetHolderOf(entry.origin.owner) == holder && !ReleasesAPress(holder, entry.text);
        });
    }
    // A release put off is kept as one waiting in the buffer is; what runs with it when it is due meets the budget
    // then.
    ForgetDelaysOf([&holder](const CommandOwner& owner, std::string_view command) {
        return BudgetHolderOf(owner) == holder && !ReleasesAPress(holder, command);
    });
}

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
    InsertText(text, {"", env, expandCvars, false, FollowUpOrigin(atEnd)},
               [atEnd](CommandBuffer::Entries& entries) { return atEnd ? entries.end() : entries.begin(); });
}

void BufferCommandText(std::string_view text, bool expandCvars, Environment* env)
{
    BufferCommandTextInternal(text, expandCvars, env, true);
}

void BufferTerminalLine(std::string_view text, bool expandCvars)
{
    InsertText(text, {"", nullptr, expandCvars, true, {.owner = PLAYER}}, [](CommandBuffer::Entries& entries) {
        return std::find_if(entries.rbegin(), entries.rend(),
                            [](const BufferEntry& entry) { return entry.fromTerminal; })
            .base();
    });
}

void BufferPlayerCommands(std::string_view text, bool expandCvars, PlayerOrigin origin)
{
    InsertText(text, {"", nullptr, expandCvars, false, {.owner = PLAYER, .hand = origin}},
               [](CommandBuffer::Entries& entries) { return entries.end(); });
}

// Unlike an origin that is the player's whenever no foreign owner runs, the player's hand is an allow-list: only the
// named origins of PlayerOrigin, and what they lead to, are the player's. Text that no one owns (the engine's queue, a
// console shortcut, another thread) is refused what only the player may do, as foreign text is.
bool RunningPlayerCommand()
{
    return runningOrigin && runningOrigin->owner.PlayersHand();
}

bool RunningEngineWork()
{
    return runningOrigin && runningOrigin->owner.engine;
}

bool RunningPackageScript()
{
    return runningOrigin && runningOrigin->owner.package;
}

std::optional<PlayerOrigin> RunningPlayerOrigin()
{
    return RunningPlayerCommand() ? std::optional(runningOrigin->hand) : std::nullopt;
}

void ExecutePlayerCommand(std::string_view text, PlayerOrigin hand)
{
    Origin origin{.owner = PLAYER, .hand = hand};
    const Util::ScopeGuard restore([outer = runningOrigin] { runningOrigin = outer; });
    runningOrigin = &origin;
    ExecuteCommand(text);
}

CommandOwner RunningCommandOwner()
{
    return runningOrigin ? runningOrigin->owner : CommandOwner{};
}

bool RunningForeignCommand()
{
    return RunningCommandOwner().Foreign();
}

std::string DescribeOwner(CommandOwner owner)
{
    std::string who = owner.module          ? owner.package ? "a module, for a package's script" : "a module"
                      : owner.package       ? "a package's script"
                      : owner.remoteConsole ? "the remote console"
                      : owner.server        ? "a server"
                      : owner.engine        ? "the engine"
                      : owner.player        ? "the player"
                                            : "no one";
    // The package by its file's name: its folder is the home path's, which a warning need not repeat.
    if (owner.downloaded != NO_DOWNLOADED_PACKAGE) {
        const std::string& file = DownloadedPackageFile(owner.downloaded);
        who += Str::Format(" (from %s)", file.substr(file.find_last_of('/') + 1));
    }
    return who;
}

PackageSource SourceOfDownloadedPackage(std::string_view fileName)
{
    std::vector<std::string>& files = DownloadedPackageFiles();
    const auto found = std::find(files.begin(), files.end(), fileName);
    if (found != files.end()) {
        return static_cast<PackageSource>(found - files.begin());
    }
    files.emplace_back(fileName);
    return static_cast<PackageSource>(files.size() - 1);
}

const std::string& DownloadedPackageFile(PackageSource source)
{
    const std::vector<std::string>& files = DownloadedPackageFiles();
    return source < files.size() ? files[source] : files[NO_DOWNLOADED_PACKAGE];
}

void BufferOwnedCommandText(std::string_view text, bool expandCvars, CommandOwner owner)
{
    InsertText(text, {"", nullptr, expandCvars, false, OwnedOrigin(owner)},
               [](CommandBuffer::Entries& entries) { return entries.end(); });
}

void BufferOwnedCommandTextInFront(std::string_view text, bool expandCvars, CommandOwner owner)
{
    InsertText(text, {"", nullptr, expandCvars, false, OwnedOrigin(owner)},
               [](CommandBuffer::Entries& entries) { return entries.begin(); });
}

ModuleRequestScope::ModuleRequestScope(PackageSource downloaded)
    : installedOrigin(!runningOrigin), was(RunningCommandOwner())
{
    if (installedOrigin) {
        moduleRequestOrigin = {};
        runningOrigin = &moduleRequestOrigin;
    }
    runningOrigin->owner.player = false;
    runningOrigin->owner.engine = false;
    runningOrigin->owner.module = true;
    if (downloaded != NO_DOWNLOADED_PACKAGE) {
        runningOrigin->owner.downloaded = downloaded;
    }
}

ModuleRequestScope::~ModuleRequestScope()
{
    if (installedOrigin) {
        runningOrigin = nullptr;
        return;
    }
    runningOrigin->owner = was;
}

OwnerScope::OwnerScope(CommandOwner owner) : installedOrigin(!runningOrigin), was(RunningCommandOwner())
{
    if (installedOrigin) {
        moduleRequestOrigin = {};
        runningOrigin = &moduleRequestOrigin;
    }
    runningOrigin->owner = Normalised(owner);
}

OwnerScope::~OwnerScope()
{
    if (installedOrigin) {
        runningOrigin = nullptr;
        return;
    }
    runningOrigin->owner = was;
}

PlayerScope::PlayerScope(PlayerOrigin origin) : owner(PLAYER), was(runningOrigin->hand)
{
    runningOrigin->hand = origin;
}

PlayerScope::~PlayerScope()
{
    runningOrigin->hand = was;
}

void ExecuteOwnedCommand(std::string_view text, CommandOwner owner, bool expandCvars)
{
    Origin origin = OwnedOrigin(owner);
    const Util::ScopeGuard restore([outer = runningOrigin] { runningOrigin = outer; });
    runningOrigin = &origin;
    ExecuteCommand(text, expandCvars);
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
    return playerConfigurationBegun && RunningPackageScript() && !runningOrigin->askedByPlayer;
}

int RunningScriptDepth()
{
    return runningOrigin ? runningOrigin->scriptDepth : 0;
}

namespace {

// Runs `text` right after the running command with the running origin changed by `change`, between commands in an
// origin of its own; the running origin is as it was afterwards.
template <typename Change>
void ExecuteAfterAs(std::string_view text, bool expandCvars, Change change)
{
    Origin outside;
    Origin* const outer = runningOrigin;
    Origin* const running = outer ? outer : &outside;
    const Origin was = *running;
    const Util::ScopeGuard back([running, outer, was] {
        running->owner = was.owner;
        running->askedByPlayer = was.askedByPlayer;
        running->scriptDepth = was.scriptDepth;
        runningOrigin = outer;
    });
    change(*running);
    runningOrigin = running;
    GetEnvironment().ExecuteAfter(text, expandCvars);
}

} // namespace

void ExecuteScriptAfter(std::string_view text, bool fromPackage, PackageSource downloaded)
{
    ExecuteAfterAs(text, true, [fromPackage, downloaded](Origin& origin) {
        origin.scriptDepth++;
        if (!fromPackage) {
            return;
        }
        // Unlike a package's file that the player's preset runs as the player's, a downloaded package's runs as the
        // package's, whoever ran it: the package wrote it. The program's own packages' files stay their runner's.
        if (downloaded != NO_DOWNLOADED_PACKAGE) {
            origin.askedByPlayer = origin.askedByPlayer || origin.owner.PlayersHand();
            origin.owner.player = false;
            origin.owner.engine = false;
            origin.owner.package = true;
            origin.owner.downloaded = downloaded;
        } else if (!origin.owner.player) {
            origin.owner.package = true;
        }
    });
}

EngineWorkScope::EngineWorkScope() : installedOrigin(!runningOrigin), was(RunningCommandOwner())
{
    if (installedOrigin) {
        moduleRequestOrigin = {};
        runningOrigin = &moduleRequestOrigin;
    }
    runningOrigin->owner = {.engine = true};
}

EngineWorkScope::~EngineWorkScope()
{
    if (installedOrigin) {
        runningOrigin = nullptr;
        return;
    }
    runningOrigin->owner = was;
}

void ExecuteForeignTextAfter(std::string_view text, CommandOwner author)
{
    ExecuteAfterAs(text, true, [author](Origin& origin) {
        CommandOwner& owner = origin.owner;
        owner.player = false;
        owner.engine = false;
        owner.package |= author.package;
        owner.module |= author.module;
        owner.remoteConsole |= author.remoteConsole;
        owner.server |= author.server;
        if (author.downloaded != NO_DOWNLOADED_PACKAGE) {
            owner.downloaded = author.downloaded;
        }
    });
}

QueuedAuthor RunningQueuedAuthor()
{
    if (!runningOrigin) {
        return {};
    }
    return {QueuedOwner(runningOrigin->owner), runningOrigin->hand, runningOrigin->askedByPlayer};
}

void BufferAuthoredCommandText(std::string_view text, bool expandCvars, const QueuedAuthor& author)
{
    Origin origin = OwnedOrigin(author.owner);
    origin.hand = author.hand;
    origin.askedByPlayer = author.askedByPlayer;
    InsertText(text, {"", nullptr, expandCvars, false, origin},
               [](CommandBuffer::Entries& entries) { return entries.end(); });
}

void ExecuteModuleTextAfter(std::string_view text, bool expandCvars)
{
    const ModuleRequestScope module;
    GetEnvironment().ExecuteAfter(text, expandCvars);
}

void ExecuteCommandBuffer()
{
    // A command may run the buffer itself; its own origin and count hold again afterwards.
    const Util::ScopeGuard restore([outer = runningOrigin, outerQueued = queuedBeforeRun] {
        runningOrigin = outer;
        queuedBeforeRun = outerQueued;
    });
    const Util::ScopeGuard leave([] { runDepth--; });
    if (runDepth++ == 0) {
        StartTextBudgetRun();
    }
    int ran = 0;
    queuedBeforeRun = followUpsQueued;
    while (std::optional<BufferEntry> entry = TakeFirstEntry()) {
        const BudgetHolder holder = BudgetHolderOf(entry->origin.owner);
        if (entry->marker) {
            entry->marker();
        } else if (holder && TextBudgetPassed(holder) && !ReleasesAPress(holder, entry->text)) {
            // Unlike a command that waits for the next frame, one whose owner has spent its budget is dropped, as what
            // it queues later in the frame is: nothing is put off, and nothing runs out of its order.
            continue;
        } else if (++ran > MAX_COMMANDS_PER_RUN) {
            StopRunaway(*entry, MAX_COMMANDS_PER_RUN, "ran");
            ran = 0;
            queuedBeforeRun = followUpsQueued;
        } else {
            runningOrigin = &entry->origin;
            const TextMeter meter;
            ExecuteCommand(entry->text, entry->expandCvars, entry->environment);
            runningOrigin = nullptr;
            if (holder && ChargeTextBudget(holder, meter.Read(entry->origin.owner), entry->origin.owner)) {
                DropWaitingTextOf(holder);
            }
            // The command that went past a bound is the one that queued.
            if (const std::optional<PassedBound> passed = Passed(followUpsQueued - queuedBeforeRun)) {
                StopRunaway(*entry, passed->bound, passed->what);
                ran = 0;
                queuedBeforeRun = followUpsQueued;
            }
        }
    }
}

} // namespace Cmd
