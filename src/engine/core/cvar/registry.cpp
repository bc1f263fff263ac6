// The cvar registry: registration, the rules for setting a value, cheats and latching.
#include "core/cvar/registry.h"

#include "core/command/internal.h"
#include "core/cvar/record.h"
#include "core/cvar/rights.h"
#include "core/cvar/saved_state.h"
#include "core/immortal.h"
#include "core/log/log.h"
#include "core/scope_guard.h"

#include <algorithm>
#include <deque>
#include <set>
#include <tuple>

int cvar_modifiedFlags = 0;

namespace Cvar {
namespace {

struct Registry {
    std::deque<cvarRecord_t> records; // never shrinks: legacy code keeps pointers to the views
    Str::IMap<cvarRecord_t*> byName;
};

enum class Registrar { Engine, Module };

bool cheatsAllowed = true;

// Until then the configuration is still being read, and a latched change needs no announcement.
bool setLatchedValuesCalled = false;

// While SetValueForThisRun runs.
bool settingForThisRun = false;

// Unlike a plain set, which the archive saves, one that a package's script leads to past the player's files changes
// the running game only, so that a downloaded package cannot write the player's settings for good; so does a server's
// or the remote console's. The engine's correction of another's value is saved as that value was.
bool ChangeHoldsForThisRun()
{
    if (const std::optional<bool> correction = CorrectionHoldsForThisRun()) {
        return *correction;
    }
    return settingForThisRun || Cmd::ChangeHoldsForThisRunOnly() || RunningOwnerChangesForThisRunOnly();
}

// A player-only setting that a package's script or a module gave a value before the engine registered it (a user-
// created cvar then) goes back to what the player saved, or to its default.
void DropForeignValue(cvarRecord_t& record, std::string_view defaultValue)
{
    if (!record.setter.Foreign()) {
        // Unlike a value that the player's own "set" or "-set" made the player's, the archive mark that a package's
        // "seta" put on it first is still the package's: kept, it would save the player's value of this run for good.
        if (record.archivedBy.Foreign() && !record.saved) {
            record.flags &= ~ARCHIVED;
            record.archivedBy = {};
        }
        return;
    }
    const std::optional<std::string> kept = record.saved ? record.saved->value : std::nullopt;
    const Cmd::CommandOwner keptSetter = kept ? record.saved->setter : Cmd::CommandOwner{};
    Log::Notice("%s is set only by the player: the value that %s gave it is dropped", record.Name(),
                Cmd::DescribeOwner(record.setter));
    record.value = kept.value_or(std::string(defaultValue));
    record.latchedValue.reset();
    ForgetSavedState(record);
    if (!kept) {
        record.flags &= ~ARCHIVED;
    }
    record.setter = keptSetter.Foreign() ? Cmd::CommandOwner{} : keptSetter;
}

// Counted against the bound of `creator`, unless that is the player or the engine.
cvarRecord_t* CreateRecord(std::string_view name, std::string_view value, int flags, std::string description,
                           Cmd::CommandOwner creator)
{
    if (name.empty() || name.size() > Cmd::MAX_NAME_BYTES || !std::all_of(name.begin(), name.end(), Str::IsNameChar)) {
        if (Cmd::MayNotice()) {
            Log::Notice("Invalid cvar name '%s'", Cmd::ShownText(name));
        }
        return nullptr;
    }
    if (!CountNewRecord(name, creator)) {
        return nullptr;
    }
    Registry& registry = Util::Immortal<Registry>();
    cvarRecord_t& record = registry.records.emplace_back();
    record.creator = creator;
    record.value = value;
    record.resetValue = value;
    record.flags = flags;
    record.description = std::move(description);
    record.view.name = name;
    record.view.modificationCount = -1;
    registry.byName.emplace(name, &record);

    Cmd::AddCommand(name, GetCvarCommand(),
                    Str::Format("cvar - \"%s\" - %s", DescribedValue(flags, value), record.description));
    return &record;
}

void ChangeCvarDescription(cvarRecord_t& record, std::string_view text)
{
    record.description = Str::Format("\"%s\" - %s", DescribedValue(record.flags, record.value),
                                     record.byModule ? BoundedModuleDescription(text) : std::string(text));
    Cmd::ChangeDescription(record.Name(), "cvar - " + record.description);
}

void ReportBadDefault(const cvarRecord_t& record, std::string_view reason)
{
    if (Cmd::MayNotice()) {
        Log::Notice("Default value '%s' is not correct for cvar '%s': %s\n", Cmd::ShownText(record.resetValue),
                    record.Name(), Cmd::ShownText(reason));
    }
}

// A text that the new owner refuses stays in the record, with the reason as its description; the owner gets the
// default.
void OfferValueToNewProxy(cvarRecord_t& record)
{
    const OnValueChangedResult current = record.proxy->OnValueChanged(std::string(record.value));
    if (!current.success) {
        const OnValueChangedResult fallback = record.proxy->OnValueChanged(std::string(record.resetValue));
        if (!fallback.success) {
            ReportBadDefault(record, fallback.description);
            return;
        }
    }
    ChangeCvarDescription(record, current.description);
}

// The default that a registration forces is the registrar's value.
void TakeOver(cvarRecord_t& record, CvarProxy* proxy, int flags, std::string_view defaultValue,
              Cmd::CommandOwner registrar)
{
    if ((flags & ROM) || ((flags & CHEAT) && !cheatsAllowed)) {
        record.value = defaultValue;
        record.setter = registrar;
    }
    record.resetValue = defaultValue;

    record.flags &= ~USER_CREATED;
    record.moduleFlags = registrar.module ? flags & ~record.flags : record.moduleFlags & ~flags;
    record.flags |= flags;
    record.proxy = proxy;
    record.byModule = registrar.module;
    record.description.clear();
    if (proxy) {
        OfferValueToNewProxy(record);
    }
}

// Unlike a registration that leaves a name to whatever holds it, the engine's own takes it back from an alias that a
// package's script or a module's text defined, as an engine command does, also when the player's files created the
// record first (a "seta" of the name, whose command the alias kept): the alias would run the package's text wherever
// the player's files set the cvar.
void TakeNameBack(std::string_view name)
{
    const auto& commands = Cmd::GetCommandMap();
    if (const auto found = commands.find(name); found != commands.end() && found->second.command != &GetCvarCommand()) {
        Cmd::TakeNameBackFromPackageScript(name);
    }
}

// A module's registration is the module's, also when the engine serves it outside its request.
Cmd::CommandOwner OwnerOfRegistration(Registrar registrar)
{
    if (registrar == Registrar::Engine) {
        return {.engine = true};
    }
    Cmd::CommandOwner module = Cmd::RunningCommandOwner();
    module.player = false;
    module.engine = false;
    module.module = true;
    return module;
}

bool RegisterAs(Registrar registrar, CvarProxy* proxy, std::string_view name, std::string description, int flags,
                std::string_view defaultValue)
{
    cvarRecord_t* record = FindRecord(name);
    if (registrar == Registrar::Module) {
        if (RefusedForModule(record, name, description, defaultValue)) {
            return false;
        }
        flags &= ~ENGINE_SIDE_FLAGS;
    } else {
        TakeNameBack(name);
    }
    const Cmd::CommandOwner registrant = OwnerOfRegistration(registrar);
    if (!record) {
        record = CreateRecord(name, defaultValue, flags, std::move(description), registrant);
        if (!record) {
            return false;
        }
        record->proxy = proxy;
        record->setter = registrar == Registrar::Module ? registrant : Cmd::CommandOwner{};
        record->byModule = registrar == Registrar::Module;
        record->moduleFlags = registrar == Registrar::Module ? flags : NONE;
    } else if (proxy && record->proxy) {
        if (Cmd::MayNotice()) {
            Log::Warn("Cvar %s cannot be registered twice", record->Name());
        }
        return false;
    } else {
        const SavedChangeWatch watch(*record);
        if (flags & PLAYER_ONLY) {
            DropForeignValue(*record, defaultValue);
        }
        TakeOver(*record, proxy, flags, defaultValue, registrant);
    }

    if (registrar == Registrar::Engine && !Cmd::CommandExists(name)) {
        Cmd::AddCommand(name, GetCvarCommand(), Str::Format("cvar - %s", record->description));
    }
    GetCCvar(*record);
    record->registeredByEngine |= registrar == Registrar::Engine;
    return true;
}

bool MayBeSet(const cvarRecord_t& record, bool rom, bool warnRom)
{
    if (record.flags & USER_CREATED) {
        return true;
    }
    const bool readOnly = record.flags & (INIT | ROM);
    if (readOnly && !rom) {
        if (Cmd::MayNotice()) {
            Log::Notice("%s is read only.\n", record.Name());
        }
        return false;
    }
    if (!readOnly && rom && warnRom && Cmd::MayNotice()) {
        Log::Notice("SetValueForce called on non-ROM cvar '%s'\n", record.Name());
    }
    if ((record.flags & CHEAT) && !cheatsAllowed) {
        if (Cmd::MayNotice()) {
            Log::Notice("%s is cheat-protected.\n", record.Name());
        }
        return false;
    }
    return true;
}

void Latch(cvarRecord_t& record, const std::string& value, std::string_view description)
{
    ChangeCvarDescription(record,
                          Str::Format("%s - latched value \"%s^*\"", description, DescribedValue(record.flags, value)));
    // The proxy took the new value while checking it.
    record.proxy->OnValueChanged(std::string(record.value));
    if (setLatchedValuesCalled && Cmd::MayNotice()) {
        Log::Notice("The change to %s will take effect after restart.", record.Name());
    }
    record.latchedValue = value;
}

// False when the proxy refuses the value.
bool SetThroughProxy(cvarRecord_t& record, const std::string& value)
{
    const OnValueChangedResult result = record.proxy->OnValueChanged(value);
    if (!result.success) {
        if (Cmd::MayNotice()) {
            Log::Notice("Value '%s' is not valid for cvar %s: %s", Cmd::ShownText(value), record.Name(),
                        Cmd::ShownText(result.description));
        }
        return false;
    }

    // The archive holds the pending value, so making or cancelling one changes it.
    const bool latches = record.proxy && (record.flags & LATCH) && value != record.value;
    if (latches || record.latchedValue) {
        cvar_modifiedFlags |= record.flags & ARCHIVED;
    }
    if (latches) {
        Latch(record, value, result.description);
        return true;
    }
    record.latchedValue.reset();
    record.value = value;
    ChangeCvarDescription(record, result.description);
    SetCCvar(record);
    return true;
}

// Puts a value in force without any check; returns the proxy's reason if it refuses.
std::optional<std::string> Impose(cvarRecord_t& record, const std::string value)
{
    record.latchedValue.reset();
    record.value = value;
    SetCCvar(record);
    if (record.proxy) {
        const OnValueChangedResult result = record.proxy->OnValueChanged(value);
        if (!result.success) {
            return result.description;
        }
        ChangeCvarDescription(record, result.description);
    }
    return std::nullopt;
}

} // namespace

cvarRecord_t* FindRecord(std::string_view name)
{
    const auto& byName = Util::Immortal<Registry>().byName;
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

std::vector<cvarRecord_t*> AllRecords()
{
    std::vector<cvarRecord_t*> records;
    for (const auto& [name, record] : Util::Immortal<Registry>().byName) {
        records.push_back(record);
    }
    std::sort(records.begin(), records.end(),
              [](const cvarRecord_t* a, const cvarRecord_t* b) { return Str::ICompare(a->Name(), b->Name()) < 0; });
    return records;
}

bool Register(CvarProxy* proxy, std::string_view name, std::string description, int flags,
              std::string_view defaultValue)
{
    return RegisterAs(Registrar::Engine, proxy, name, std::move(description), flags, defaultValue);
}

bool RegisterForModule(CvarProxy* proxy, std::string_view name, std::string description, int flags,
                       std::string_view defaultValue)
{
    return RegisterAs(Registrar::Module, proxy, name, std::move(description), flags, defaultValue);
}

// Unlike a module's flags that stayed on a cvar that the player's files created, they leave with the module, so that
// its never-saved or read-only mark does not keep the player's setting from the archive after it. Those of a cvar that
// a module created are the cvar's own.
void Unregister(std::string_view name)
{
    if (cvarRecord_t* record = FindRecord(name)) {
        const SavedChangeWatch watch(*record);
        record->proxy = nullptr;
        record->byModule = false;
        if (!record->creator.module || record->registeredByEngine) {
            record->flags &= ~record->moduleFlags;
        }
        if (!record->registeredByEngine) {
            record->flags |= USER_CREATED;
        }
        record->moduleFlags = NONE;
    }
}

void InternalSetValue(std::string_view name, std::string_view givenValue, bool rom, bool warnRom)
{
    const bool forThisRun = ChangeHoldsForThisRun();
    std::string raised;
    const std::string_view value = ValueAboveFloor(name, givenValue, raised);
    if (value.size() > MAX_VALUE_BYTES) {
        if (Cmd::MayNotice()) {
            Log::Warn("Not changing %s: a value may have only %d bytes, and this one has %d", Cmd::ShownText(name),
                      MAX_VALUE_BYTES, value.size());
        }
        return;
    }
    cvarRecord_t* record = FindRecord(name);
    if (!record) {
        if ((record = CreateRecord(name, value, USER_CREATED, "user created", Cmd::RunningCommandOwner()))) {
            record->setter = Cmd::RunningCommandOwner();
            if (forThisRun) {
                record->saved = savedState_t{};
            }
            GetCCvar(*record);
        }
        return;
    }
    if (RefusedAsPlayerOnly(*record) || !MayBeSet(*record, rom, warnRom)) {
        return;
    }

    const SavedChangeWatch watch(*record);
    if (forThisRun) {
        KeepSavedState(*record);
    }
    if (record->flags & ARCHIVE) {
        record->flags |= ARCHIVED;
        ChangeSavedArchiveMark(*record, true, ChangeHoldsForThisRun());
    }
    bool stored = true;
    if (record->proxy) {
        stored = SetThroughProxy(*record, std::string(value));
    } else {
        record->latchedValue.reset();
        record->value = value;
        SetCCvar(*record);
    }
    if (stored) {
        record->setter = Cmd::RunningCommandOwner();
    }
    if (stored && !forThisRun) {
        ForgetSavedState(*record);
    }
}

void SetValue(std::string_view name, std::string_view value)
{
    InternalSetValue(name, value, false, true);
}

void SetValueForce(std::string_view name, std::string_view value)
{
    InternalSetValue(name, value, true, true);
}

void SetValueForThisRun(std::string_view name, std::string_view value)
{
    const Util::ScopeGuard restore([outer = settingForThisRun] { settingForThisRun = outer; });
    settingForThisRun = true;
    const Cmd::EngineWorkScope engine;
    Cvar_SetImmediately(name, value);
}

std::string GetValue(std::string_view name)
{
    const cvarRecord_t* record = FindRecord(name);
    return record ? record->value : "";
}

std::optional<int> GetFlags(std::string_view name)
{
    const cvarRecord_t* record = FindRecord(name);
    return record ? std::optional(record->flags) : std::nullopt;
}

Cmd::CommandOwner SetterOf(std::string_view name)
{
    const cvarRecord_t* record = FindRecord(name);
    return record ? record->setter : Cmd::CommandOwner{};
}

// The saved value is the one that the archive writes; a value that holds for this run only is its changer's.
void AttributeValue(std::string_view name, Cmd::CommandOwner setter)
{
    if (cvarRecord_t* record = FindRecord(name)) {
        (record->saved ? record->saved->setter : record->setter) = setter;
        RaiseOthersValueToFloor(name);
    }
}

std::optional<Cmd::CommandOwner> CreatorOf(std::string_view name)
{
    const cvarRecord_t* record = FindRecord(name);
    if (!record) {
        return std::nullopt;
    }
    return record->registeredByEngine ? Cmd::CommandOwner{.engine = true} : record->creator;
}

bool IsEngineCvar(std::string_view name)
{
    const cvarRecord_t* record = FindRecord(name);
    return record && record->registeredByEngine;
}

bool AddFlags(std::string_view name, int flags)
{
    cvarRecord_t* record = FindRecord(name);
    if (!record) {
        return false;
    }
    // A player-only setting's marks are the player's too: a refused "seta" marks nothing.
    if (RefusedAsPlayerOnly(*record)) {
        return true;
    }
    const bool byModule = Cmd::RunningCommandOwner().module;
    if (byModule) {
        flags = FlagsAModuleMayAdd(*record, flags);
    } else if (Cmd::RunningForeignCommand()) {
        flags &= ~ENGINE_SIDE_FLAGS;
    }
    const SavedChangeWatch watch(*record);
    if ((flags & (ARCHIVE | ARCHIVED)) && (record->flags & TEMPORARY)) {
        Log::Notice("Cvar '%s' is temporary and will not be archived\n", name);
        flags &= ~(ARCHIVE | ARCHIVED);
    }
    if (record->registeredByEngine) {
        flags &= ~USER_CREATED;
    }
    if (flags & ARCHIVED) {
        ChangeSavedArchiveMark(*record, true, ChangeHoldsForThisRun());
        record->archivedBy = Cmd::RunningCommandOwner();
    }
    if (byModule) {
        record->moduleFlags |= flags & ~record->flags & ~SAVING_FLAGS;
    } else {
        record->moduleFlags &= ~flags;
    }
    record->flags |= flags;
    cvar_modifiedFlags |= flags;
    return true;
}

void ClearFlags(std::string_view name, int flags)
{
    if (cvarRecord_t* record = FindRecord(name)) {
        if (RefusedAsPlayerOnly(*record)) {
            return;
        }
        const SavedChangeWatch watch(*record);
        if (flags & ARCHIVED) {
            ChangeSavedArchiveMark(*record, false, ChangeHoldsForThisRun());
        }
        record->flags &= ~flags;
        cvar_modifiedFlags |= flags;
    }
}

void SetLatchedValues()
{
    for (cvarRecord_t* record : AllRecords()) {
        if (record->latchedValue && Impose(*record, *record->latchedValue)) {
            Log::Warn("BUG: failed setting cvar %s to latched value", record->Name());
        }
    }
    setLatchedValuesCalled = true;
}

Cmd::CompletionResult Complete(std::string_view prefix)
{
    Cmd::CompletionResult candidates;
    for (const cvarRecord_t* record : AllRecords()) {
        if (Str::IsIPrefix(prefix, record->Name())) {
            candidates.emplace_back(record->Name(), record->description);
        }
    }
    return candidates;
}

void Shutdown()
{
    Util::Immortal<Registry>().byName.clear();
}

} // namespace Cvar

void SetCheatMode(bool allowed)
{
    Cvar::cheatsAllowed = allowed;
    if (allowed) {
        return;
    }
    for (Cvar::cvarRecord_t* record : Cvar::AllRecords()) {
        // A pending value would otherwise come into force at the next restart, with cheats off.
        if ((record->flags & Cvar::CHEAT) && (record->value != record->resetValue || record->latchedValue)) {
            // Unlike a reset that the archive saved, whoever switched cheats off, it holds for this run: the player's
            // saved choice comes back when cheats are allowed, at the next start or game.
            Cvar::KeepSavedState(*record);
            if (const std::optional<std::string> refusal = Cvar::Impose(*record, record->resetValue)) {
                Cvar::ReportBadDefault(*record, *refusal);
            }
        }
    }
}
