// Commands put off by milliseconds or by frames.
#include "core/script/delay.h"

#include "core/command/command.h"
#include "core/command/internal.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <tuple>

namespace Cmd {
namespace {

// Scripts keep a few delays pending at once, a chain of a dozen steps at most, and a player's binds a few more. Unlike
// a list that grows for as long as a script adds to it, past this many a new delay is refused: a package's script that
// delays a copy of itself twice at each frame would hold millions within minutes. Unlike one count for everyone, the
// delays of packages, modules, the remote console and servers are counted apart from the rest, each side against
// its own bounds, so that foreign text cannot fill the room of the player's.
constexpr size_t MAX_PENDING_DELAYS = 4096;

// The text of the pending delays together, names and commands: those few delays hold some kB. Past this, as far as
// what a run of commands may queue (a cvar's script of 16 kB in each of a thousand delays), a new delay is refused
// too.
constexpr size_t MAX_PENDING_DELAY_BYTES = 16 << 20;

using Clock = std::chrono::steady_clock;

// Due once both the time and the frame have come; a delay waits for only one of them.
struct delayRecord_t {
    std::string name;
    std::string command;
    Clock::time_point time;
    int64_t frame = 0;
    QueuedAuthor author; // of the command that put it off

    size_t Bytes() const { return name.size() + command.size(); }
};

// What one side (foreign owners, or everyone else) has pending.
struct Pending {
    size_t count = 0;
    size_t bytes = 0;
};

std::vector<delayRecord_t> delays;
Pending pending[2]; // indexed by CommandOwner::Foreign
int64_t delayFrame = 0;

Pending& PendingOf(const CommandOwner& owner)
{
    return pending[owner.Foreign()];
}

void ForgetDelays(const std::function<bool(const delayRecord_t&)>& which)
{
    std::erase_if(delays, [&](const delayRecord_t& delay) {
        if (!which(delay)) {
            return false;
        }
        Pending& side = PendingOf(delay.author.owner);
        side.count--;
        side.bytes -= delay.Bytes();
        return true;
    });
}

// The owners that one asker's undelay treats as its own: the same kind of owner, from the same downloaded package. A
// package's script and its modules are one author.
auto OwnerKind(const CommandOwner& owner)
{
    return std::tuple(owner.player, owner.package || owner.module, owner.remoteConsole, owner.server, owner.engine,
                      owner.downloaded);
}

// Unlike undelay that takes back anyone's delays, only the player's hand takes back all; others take back their own
// kind's, so that a package cannot cancel what the player or a server put off.
bool MayTakeBack(const CommandOwner& asker, const delayRecord_t& delay)
{
    return asker.PlayersHand() || OwnerKind(asker) == OwnerKind(delay.author.owner);
}

CompletionResult CompleteDelayName(int argNum, std::string_view prefix)
{
    CompletionResult candidates;
    if (argNum == 1) {
        for (const delayRecord_t& delay : delays) {
            AddToCompletion(candidates, prefix, {{delay.name, ""}});
        }
    }
    return candidates;
}

class DelayCmd : public StaticCmd {
public:
    DelayCmd() : StaticCmd("delay", BASE, "executes a command after a delay") {}

    void Run(const Args& args) const override
    {
        if (args.Argc() < 3) {
            PrintUsage(args,
                       "delay (name) <delay in milliseconds> <command>\n  delay (name) <delay in frames>f <command>",
                       "executes <command> after the delay");
            return;
        }
        const bool named = !Str::IsDigit(args.Argv(1).c_str()[0]);
        const std::string_view text = args.Argv(named ? 2 : 1);
        const bool inFrames = text.ends_with('f');
        const int amount = Str::ParseInt(text.substr(0, text.size() - inFrames)).value_or(0);
        if (amount < 1) {
            if (MayNotice()) {
                Print("delay: the delay must be a positive integer");
            }
            return;
        }

        const std::string_view name = named ? std::string_view(args.Argv(1)) : std::string_view();
        // Unlike a name of any size, one within the bound of command names: a name is kept as long as its delay.
        if (name.size() > MAX_NAME_BYTES) {
            if (MayNotice()) {
                Print("delay: not put off: a delay's name may have only %d bytes", MAX_NAME_BYTES);
            }
            return;
        }
        std::string command = args.EscapedArgs(named ? 3 : 2);
        const QueuedAuthor author = RunningQueuedAuthor();
        Pending& side = PendingOf(author.owner);
        if (side.count >= MAX_PENDING_DELAYS || side.bytes + name.size() + command.size() > MAX_PENDING_DELAY_BYTES) {
            if (MayNotice()) {
                Print("delay: not put off for %s: the pending delays may number only %d and have only %d bytes",
                      DescribeOwner(author.owner), MAX_PENDING_DELAYS, MAX_PENDING_DELAY_BYTES);
            }
            return;
        }
        delayRecord_t& delay = delays.emplace_back();
        delay.name = name;
        delay.command = std::move(command);
        delay.author = author;
        side.count++;
        side.bytes += delay.Bytes();
        if (inFrames) {
            delay.frame = delayFrame + amount;
        } else {
            delay.time = Clock::now() + std::chrono::milliseconds(amount);
        }
    }

    CompletionResult Complete(int argNum, const Args&, std::string_view prefix) const override
    {
        return CompleteDelayName(argNum, prefix);
    }
};

class UndelayCmd : public StaticCmd {
public:
    UndelayCmd() : StaticCmd("undelay", BASE, "removes named /delay commands") {}

    void Run(const Args& args) const override
    {
        if (args.Argc() < 2) {
            PrintUsage(args, "<name> (command)",
                       "removes all commands with <name> in them.\nif (command) is specified, the removal will be "
                       "limited only to delays whose commands contain (command).");
            return;
        }
        const std::string commandFilter = args.EscapedArgs(2);
        const CommandOwner asker = RunningCommandOwner();
        ForgetDelays([&](const delayRecord_t& delay) {
            return MayTakeBack(asker, delay) && Str::IFind(delay.name, args.Argv(1)) != std::string_view::npos &&
                   Str::IFind(delay.command, commandFilter) != std::string_view::npos;
        });
    }

    CompletionResult Complete(int argNum, const Args&, std::string_view prefix) const override
    {
        return CompleteDelayName(argNum, prefix);
    }
};

class UndelayAllCmd : public StaticCmd {
public:
    UndelayAllCmd() : StaticCmd("undelayAll", BASE, "removes all the pending /delay commands") {}

    void Run(const Args&) const override
    {
        ForgetDelays([asker = RunningCommandOwner()](const delayRecord_t& delay) { return MayTakeBack(asker, delay); });
    }
};

const DelayCmd delayCmd;
const UndelayCmd undelayCmd;
const UndelayAllCmd undelayAllCmd;

} // namespace

void ForgetDelaysOf(const std::function<bool(const CommandOwner&, std::string_view command)>& which)
{
    ForgetDelays([&which](const delayRecord_t& delay) { return which(delay.author.owner, delay.command); });
}

void RunDueDelays()
{
    const Clock::time_point now = Clock::now();
    delayFrame++;
    StartNoticeFrame();
    StartTextBudgetFrame();
    const auto isDue = [now](const delayRecord_t& delay) { return delay.frame < delayFrame && delay.time <= now; };
    for (const delayRecord_t& delay : delays) {
        if (isDue(delay)) {
            BufferAuthoredCommandText(delay.command, true, delay.author);
        }
    }
    ForgetDelays(isDue);
}

} // namespace Cmd
