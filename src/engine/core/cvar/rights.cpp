// Who may change a cvar, and how far others' changes reach.
#include "core/cvar/rights.h"

#include "core/cvar/legacy_cvar.h"
#include "core/immortal.h"
#include "core/log/log.h"
#include "core/scope_guard.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <tuple>

namespace Cvar {
namespace {

// The cvars that packages' scripts, modules and the remote console create together. The stand-in game's modules
// register some 600, and its scripts a few dozen more; unlike a registry that a script fills without end, one new name
// at a time (a record is never freed), past this a new one is refused. The player's own and the engine's are not
// counted. The remote console's operator types what a package's script could run, so it shares their bound.
constexpr int MAX_FOREIGN_CVARS = 8192;

// The cvars that servers create through the whole run, with their system info and commands. A game's system info
// names a few dozen of its modules' cvars; unlike names of servers counted with nothing, which kept 30,000 names that
// one server sent in a minute, or counted with the modules', which would leave later games' modules no room, past
// this a server creates no more.
constexpr int MAX_SERVER_CVARS = 2048;

struct Rights {
    std::optional<bool> correctionForThisRun; // while CorrectValue changes another's value
    int foreignRecords = 0;
    int serverRecords = 0;
    Str::IMap<double> floors;
    // What was warned of once: (what, the cvar's name in small letters, the asker).
    std::set<std::tuple<std::string_view, std::string, std::string>> warned;
};

// One warning for each setting and asker: a script that tries in a loop says no more than one that tries once. So
// bounded, they are never taken for repeats of one another, which share their format.
bool FirstTime(std::string_view what, std::string_view name, Cmd::CommandOwner asker)
{
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), [](char c) { return Str::ToLower(c); });
    return Util::Immortal<Rights>().warned.emplace(what, std::move(key), Cmd::DescribeOwner(asker)).second;
}

} // namespace

// Unlike a setting that only foreign text is kept from, a player-only one changes only at the player's hand or in the
// engine's own work: it chooses how a module is confined, or how far a bound that the engine sets against a server or
// a package reaches, so any other origin (a press of another's binding, the remote console, a server, a package, a
// module, or an origin that carries no owner) that changed it would lift the bounds on others. The value that the
// engine puts in place of one it cannot use (SetValueForThisRun) is the engine's own work.
bool RefusedAsPlayerOnly(const cvarRecord_t& record)
{
    if (!(record.flags & PLAYER_ONLY) || Cmd::RunningPlayerCommand() || Cmd::RunningEngineWork()) {
        return false;
    }
    const Cmd::CommandOwner asker = Cmd::RunningCommandOwner();
    if (FirstTime("player only", record.Name(), asker)) {
        Log::defaultLogger.WithoutSuppression().Warn("Not changing %s for %s: only the player sets it", record.Name(),
                                                     Cmd::DescribeOwner(asker));
    }
    return true;
}

// Unlike a module's registration that took over the engine's cvar with the module's flags and proxy (the proxy could
// then refuse the player's own values, and the flags share the player's settings or keep them from the archive), the
// engine's cvars are the engine's alone, as a second typed owner of one is refused.
bool RefusedForModule(const cvarRecord_t* record, std::string_view name, std::string_view description,
                      std::string_view defaultValue)
{
    std::string refusal;
    if (record && record->registeredByEngine) {
        refusal = "it is the engine's own";
    } else if (defaultValue.size() > MAX_VALUE_BYTES) {
        refusal = Str::Format("a default may have only %d bytes, and it has %d", MAX_VALUE_BYTES, defaultValue.size());
    } else if (description.size() > MAX_DESCRIPTION_BYTES) {
        refusal = Str::Format("a description may have only %d bytes, and it has %d", MAX_DESCRIPTION_BYTES,
                              description.size());
    } else {
        return false;
    }
    if (Cmd::MayNotice()) {
        Log::Warn("Not registering the cvar %s for a module: %s", Cmd::ShownText(name), refusal);
    }
    return true;
}

// Unlike flags that a module added to any cvar, for good, a module marks only a cvar that a module registers, whose
// marks leave with it, or one that a module, a server or a package's script created: the engine's cvars and the
// player's own keep the marks they have, so that no module shares them or keeps them from the player's files. The
// archive's marks save what the module set, as its "seta" did before (a menu's choices).
int FlagsAModuleMayAdd(const cvarRecord_t& record, int flags)
{
    const bool others = record.byModule || (record.creator.Foreign() && !record.registeredByEngine);
    if (others) {
        return flags & ~(ENGINE_SIDE_FLAGS | USER_CREATED);
    }
    if (!(flags & ~SAVING_FLAGS)) {
        return flags;
    }
    if (Cmd::MayNotice()) {
        Log::Warn("Not adding flags to %s for %s: it is %s", record.Name(),
                  Cmd::DescribeOwner(Cmd::RunningCommandOwner()),
                  record.registeredByEngine ? "the engine's own" : "the player's own");
    }
    return flags & SAVING_FLAGS;
}

std::string BoundedModuleDescription(std::string_view text)
{
    return text.size() > MAX_DESCRIPTION_BYTES ? Cmd::ShownText(text) : std::string(text);
}

bool CountNewRecord(std::string_view name, Cmd::CommandOwner creator)
{
    if (!creator.Foreign()) {
        return true;
    }
    Rights& rights = Util::Immortal<Rights>();
    const bool byServer = creator.server && !creator.package && !creator.module;
    int& count = byServer ? rights.serverRecords : rights.foreignRecords;
    const int bound = byServer ? MAX_SERVER_CVARS : MAX_FOREIGN_CVARS;
    if (count >= bound) {
        if (Cmd::MayNotice()) {
            Log::Warn("Not creating the cvar %s for %s: %s may create only %d cvars", Cmd::ShownText(name),
                      Cmd::DescribeOwner(creator), byServer ? "servers" : "packages and modules", bound);
        }
        return false;
    }
    count++;
    return true;
}

// Unlike a server's sets and the remote console's, which the archive saved as the player's, they change the running
// game only: a server's system info, the cheat reset that its "sv_cheats 0" makes, or an operator's "seta" would
// otherwise write the player's settings for good.
bool RunningOwnerChangesForThisRunOnly()
{
    const Cmd::CommandOwner owner = Cmd::RunningCommandOwner();
    return owner.server || owner.remoteConsole;
}

std::string_view ValueAboveFloor(std::string_view name, std::string_view value, std::string& raised)
{
    const Str::IMap<double>& floors = Util::Immortal<Rights>().floors;
    const auto floor = floors.find(name);
    // The engine's own work records what it uses, such as the size of a window smaller than the floor's, and keeps it
    // as it does the player's choice.
    if (floor == floors.end() || Cmd::RunningPlayerCommand() || Cmd::RunningEngineWork()) {
        return value;
    }
    // As the older layer reads a value: a text that does not begin with a number is 0, and so below any floor. A NaN
    // is below it too.
    const double number = std::strtod(std::string(value).c_str(), nullptr);
    if (number >= floor->second) {
        return value;
    }
    raised = Str::Format("%g", floor->second);
    const Cmd::CommandOwner asker = Cmd::RunningCommandOwner();
    if (FirstTime("floor", name, asker)) {
        Log::defaultLogger.WithoutSuppression().Warn("Raising %s to %s for %s: below it the engine is not usable",
                                                     Cmd::ShownText(name), raised, Cmd::DescribeOwner(asker));
    }
    return raised;
}

void KeepFloorForOthers(std::string_view name, double floor)
{
    Util::Immortal<Rights>().floors[std::string(name)] = floor;
    RaiseOthersValueToFloor(name);
}

// Unlike a floor that holds only for the sets after it, it also raises a value that others put in place before: a
// package's default.cfg runs before the renderer registers its cvars, and the start hands the package's saved lines to
// it once it has read the player's files. The raise is the setter's, so it is saved, or holds for this run only, as
// the setter's own change would be.
void RaiseOthersValueToFloor(std::string_view name)
{
    const cvarRecord_t* record = FindRecord(name);
    if (!record || !record->setter.Foreign()) {
        return;
    }
    const Cmd::OwnerScope setter(record->setter);
    const std::string value = record->latchedValue.value_or(record->value);
    std::string raised;
    if (ValueAboveFloor(name, value, raised) != value) {
        InternalSetValue(name, raised, false, false);
    }
}

// Unlike a correction that ran as the engine's own work whoever's value it corrected, which took a downloaded package's
// saved value out of the record of what the package changed (the corrected value then stayed after the package was
// deleted) and saved a value that held for this run only over the player's own, it is the corrected value's setter's,
// as the floors' raise is. Unlike that raise, it keeps the corrected value's saving: a package's line of the player's
// files read back at the start is saved corrected, and still recorded as the package's, although a change that the
// package's script makes at that point would hold for this run only.
void CorrectValue(std::string_view name, std::string_view value)
{
    CorrectValueDerivedFrom(name, value, name);
}

void CorrectValueDerivedFrom(std::string_view name, std::string_view value, std::string_view source)
{
    const cvarRecord_t* record = FindRecord(name);
    const cvarRecord_t* derivedFrom = FindRecord(source);
    // The corrected value's own setter, when it is someone else's; otherwise the source's.
    const cvarRecord_t* owner = record && record->setter.Foreign() ? record : derivedFrom;
    // A player-only setting holds none of others' values, and the setter's change would be refused.
    if (!record || !owner || !owner->setter.Foreign() || (record->flags & PLAYER_ONLY)) {
        const Cmd::EngineWorkScope engineWork;
        Cvar_SetImmediately(name, value);
        return;
    }
    std::optional<bool>& forThisRun = Util::Immortal<Rights>().correctionForThisRun;
    const Util::ScopeGuard restore([&forThisRun, outer = forThisRun] { forThisRun = outer; });
    forThisRun = owner->saved.has_value();
    const Cmd::OwnerScope setter(owner->setter);
    Cvar_SetImmediately(name, value);
}

std::optional<bool> CorrectionHoldsForThisRun()
{
    return Util::Immortal<Rights>().correctionForThisRun;
}

} // namespace Cvar
