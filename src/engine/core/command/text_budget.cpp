// Each owner's budget of text within one engine frame, and the engine's own work that counts in none.
#include "core/command/text_budget.h"

#include "core/command/args.h"
#include "core/command/internal.h"
#include "core/log/log.h"
#include "core/text/strings.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Cmd {
namespace {

// What they start is the engine's to do whoever asks, and takes as long as a level or the window takes: a large
// level's load takes seconds, which no frame's budget could hold. A demo's start leaves the game and starts the client
// module in the demo's level within the command.
constexpr std::array ENGINE_WORK_COMMANDS = {
    std::string_view("map"),         std::string_view("devmap"),      std::string_view("map_restart"),
    std::string_view("vid_restart"), std::string_view("snd_restart"), std::string_view("connect"),
    std::string_view("reconnect"),   std::string_view("disconnect"),  std::string_view("demo_play"),
};

struct Ledger {
    BudgetHolder holder;
    TextClock::duration spent{};
    int64_t startBytes = 0;
    bool passed = false; // warned, and dropping the rest
    bool engineWorkClaimed = false;
};

// The presses that an owner's text ran and whose releases have not run yet, by the name of the button in lower case:
// a button that two keys hold needs two releases. Only commands that exist are counted, one entry for each owner and
// button: a handful.
struct Presses {
    BudgetHolder holder;
    std::string button;
    int64_t count = 0;
};
std::vector<Presses> presses;

std::vector<Presses>::iterator FindPresses(const BudgetHolder& holder, std::string_view button)
{
    return std::ranges::find_if(
        presses, [&](const Presses& held) { return held.holder == holder && Str::IsIEqual(held.button, button); });
}

// Only the holders that ran something since the frame, or the start's run, began: a handful.
std::vector<Ledger> ledgers;
uint64_t budgetFrames = 0;

// Each holder's last engine work, for the run: only those that started any, a handful.
struct LastEngineWork {
    BudgetHolder holder;
    TextClock::time_point end{};
    TextClock::duration length{}; // its command's and the loads that it led to
};
std::vector<LastEngineWork> lastEngineWorks;

LastEngineWork& LastEngineWorkOf(const BudgetHolder& holder)
{
    const auto found = std::ranges::find(lastEngineWorks, holder, &LastEngineWork::holder);
    return found != lastEngineWorks.end() ? *found : lastEngineWorks.emplace_back(LastEngineWork{holder});
}

// The owner of the engine-work command that runs, innermost; none outside one.
std::optional<BudgetHolder> workUnderWay;

// The owner of the last engine work, whose loads count for it up to the frame `lastFrame`; none when the last was the
// player's, the engine's or no one's. Once the first load has come, the last one's end.
struct Settling {
    BudgetHolder holder;
    uint64_t lastFrame = 0;
    std::optional<TextClock::time_point> lastLoadEnd;
};
Settling settling;

thread_local TextClock::duration unbudgetedTime{};
thread_local int unbudgetedDepth = 0;
thread_local TextClock::duration moduleCallTime{};
thread_local int64_t expandedBytes = 0;
TextTimeSink textTimeSink = nullptr;
TextClock::time_point SteadyNow()
{
    return TextClock::now();
}
TextClockReader textClock = SteadyNow;

Ledger& LedgerOf(const BudgetHolder& holder)
{
    const auto found = std::ranges::find(ledgers, holder, &Ledger::holder);
    return found != ledgers.end() ? *found : ledgers.emplace_back(Ledger{holder});
}

} // namespace

BudgetHolder BudgetHolderOf(const CommandOwner& owner)
{
    using Kind = BudgetHolder::Kind;
    if ((owner.package || owner.module) && owner.downloaded != NO_DOWNLOADED_PACKAGE) {
        return {Kind::PACKAGE, owner.downloaded};
    }
    if (owner.module) {
        return {Kind::MODULES};
    }
    if (owner.remoteConsole) {
        return {Kind::REMOTE_CONSOLE};
    }
    if (owner.server) {
        return {Kind::SERVER};
    }
    // The program's own packages' scripts are the program's.
    return {};
}

void SetTextClock(TextClockReader reader)
{
    textClock = reader ? reader : SteadyNow;
}

TextClock::time_point TextClockNow()
{
    return textClock();
}

UnbudgetedWork::UnbudgetedWork() : start(TextClockNow()), outermost(unbudgetedDepth++ == 0) {}

UnbudgetedWork::~UnbudgetedWork()
{
    unbudgetedDepth--;
    if (outermost) {
        unbudgetedTime += TextClockNow() - start;
    }
}

bool StartsEngineWork(std::string_view commandName)
{
    return std::ranges::any_of(ENGINE_WORK_COMMANDS,
                               [commandName](std::string_view name) { return Str::IsIEqual(name, commandName); });
}

namespace {

// Unlike the engine's work that counts in no budget whoever asks and however often, an owner's counts only once in a
// frame, and only once as much time has passed since its last as that took: the work of a loop, whether of one frame
// or one a frame, counts in its owner's budget as any command does, and so in the time of its modules.
bool ClaimsEngineWork(const BudgetHolder& holder)
{
    if (!holder) {
        return true;
    }
    if (std::exchange(LedgerOf(holder).engineWorkClaimed, true)) {
        return false;
    }
    const auto last = std::ranges::find(lastEngineWorks, holder, &LastEngineWork::holder);
    return last == lastEngineWorks.end() || TextClockNow() - last->end >= last->length;
}

} // namespace

EngineWorkCommand::EngineWorkCommand(std::string_view commandName)
    : startsWork(StartsEngineWork(commandName)),
      holder(startsWork ? BudgetHolderOf(RunningCommandOwner()) : BudgetHolder{}),
      start(startsWork ? TextClockNow() : TextClock::time_point{})
{
    if (!startsWork) {
        return;
    }
    if (ClaimsEngineWork(holder)) {
        unbudgeted.emplace();
    }
    outer = std::exchange(workUnderWay, holder);
}

EngineWorkCommand::~EngineWorkCommand()
{
    if (!startsWork) {
        return;
    }
    workUnderWay = outer;
    unbudgeted.reset();
    if (!holder) {
        // What follows the player's work is the modules' own, as it was before it.
        settling = {};
        return;
    }
    const TextClock::time_point end = TextClockNow();
    LastEngineWork& last = LastEngineWorkOf(holder);
    last.end = end;
    last.length = end - start;
    settling = {holder, budgetFrames + SETTLE_FRAMES, std::nullopt};
}

std::optional<BudgetHolder> OwnerOfModuleCall(bool load, TextClock::duration spent)
{
    if (workUnderWay) {
        return *workUnderWay ? workUnderWay : std::nullopt;
    }
    if (!load || !settling.holder || budgetFrames > settling.lastFrame) {
        return std::nullopt;
    }
    // The loads that the work led to come together, in one frame, with the engine's own work for them between, such as
    // a restart of the renderer for the new level; a later one is the modules' own again.
    const TextClock::time_point end = TextClockNow();
    LastEngineWork& last = LastEngineWorkOf(settling.holder);
    last.length += settling.lastLoadEnd ? end - *settling.lastLoadEnd : spent;
    last.end = end;
    settling.lastFrame = budgetFrames;
    settling.lastLoadEnd = end;
    return settling.holder;
}

void NoteButtonCommand(std::string_view commandName)
{
    if (commandName.size() < 2 || (commandName.front() != '+' && commandName.front() != '-')) {
        return;
    }
    const BudgetHolder holder = BudgetHolderOf(RunningCommandOwner());
    if (!holder) {
        return;
    }
    const std::string_view button = commandName.substr(1);
    const auto found = FindPresses(holder, button);
    if (commandName.front() == '+') {
        found != presses.end() ? void(found->count++) : presses.push_back({holder, Str::ToLower(button), 1});
    } else if (found != presses.end() && --found->count == 0) {
        presses.erase(found);
    }
}

bool ReleasesAPress(const BudgetHolder& holder, std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos || text[first] != '-') {
        return false;
    }
    const Args args(text);
    return FindPresses(holder, std::string_view(args.Argv(0)).substr(1)) != presses.end();
}

void NoteModuleCallTime(TextClock::duration spent)
{
    if (unbudgetedDepth == 0) {
        moduleCallTime += spent;
    }
}

void SetTextTimeSink(TextTimeSink sink)
{
    textTimeSink = sink;
}

TextMeter::TextMeter()
    : start(TextClockNow()), unbudgetedBefore(unbudgetedTime), moduleCallsBefore(moduleCallTime),
      bytesBefore(expandedBytes)
{
}

TextMeter::Reading TextMeter::Read(const CommandOwner& owner) const
{
    const TextClock::time_point end = TextClockNow();
    const TextClock::duration budgeted = end - start - (unbudgetedTime - unbudgetedBefore);
    // The commands that ran within count once: their time is left out of the outer one's, unless the engine's own
    // work that they ran within leaves it out already.
    if (unbudgetedDepth == 0) {
        unbudgetedTime += budgeted;
    }
    const TextClock::duration held = budgeted - (moduleCallTime - moduleCallsBefore);
    moduleCallTime = moduleCallsBefore;
    if (textTimeSink && (owner.module || owner.package) && held > TextClock::duration{}) {
        textTimeSink(owner, held, end);
    }
    return {budgeted, expandedBytes - bytesBefore};
}

void NoteExpandedBytes(size_t bytes)
{
    expandedBytes += static_cast<int64_t>(bytes);
}

void StartTextBudgetFrame()
{
    budgetFrames++;
    ledgers.clear();
}

void StartTextBudgetRun()
{
    if (budgetFrames == 0) {
        ledgers.clear();
    }
}

bool TextBudgetPassed(const BudgetHolder& holder)
{
    const auto found = std::ranges::find(ledgers, holder, &Ledger::holder);
    return found != ledgers.end() && found->passed;
}

bool ChargeTextBudget(const BudgetHolder& holder, const TextMeter::Reading& reading, const CommandOwner& owner)
{
    Ledger& ledger = LedgerOf(holder);
    if (ledger.passed) {
        return false;
    }
    ledger.spent += reading.time;
    ledger.startBytes += reading.expandedBytes;
    // Unlike a text that the buffer runs however long it takes, an owner's is given a share of each frame; in the
    // start, which has no frame to share, a count of what its text expands to, so that the start does not depend on
    // the machine's speed.
    if (budgetFrames == 0 ? ledger.startBytes <= MAX_OWNER_START_BYTES : ledger.spent <= OWNER_FRAME_BUDGET) {
        return false;
    }
    ledger.passed = true;
    if (budgetFrames == 0) {
        Log::Warn("The commands of %s expanded to more than %d bytes in one run of the start; what else it has "
                  "waiting is dropped",
                  DescribeOwner(owner), MAX_OWNER_START_BYTES);
    } else {
        Log::Warn("The commands of %s took more than %d ms of this engine frame; what else it has waiting is dropped",
                  DescribeOwner(owner), OWNER_FRAME_BUDGET.count());
    }
    return true;
}

} // namespace Cmd
