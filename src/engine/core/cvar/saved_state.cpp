// The registry's saved state: what the configuration archive writes of each cvar while a change holds for this run
// only, the archive's lines, and the one who is asked before a change of them is saved.
#include "core/cvar/saved_state.h"

#include "core/command/command.h"
#include "core/text/format.h"

namespace Cvar {
namespace {

SavedChangeAsker savedChangeAsker = nullptr;

std::string ArchiveLine(const cvarRecord_t& record, std::string_view value)
{
    return Str::Format("seta %s %s\n", record.Name(), Cmd::Escape(value));
}

} // namespace

// The archive goes on writing what it wrote before the first change for this run only. Of a latched cvar that is the
// newest value, the pending one when there is one (a typed cvar's latched value, or a legacy-latched cvar's value that
// its view has not taken yet), as the archive always writes it: the player's last choice, which the next start puts in
// force anyway. A pending value that a change for this run latches is never saved, although a restart within the run
// puts it in force: it would come into force at every later start.
void KeepSavedState(cvarRecord_t& record)
{
    if (!record.saved) {
        record.saved =
            savedState_t{record.latchedValue.value_or(record.value), (record.flags & ARCHIVED) != 0, record.setter};
    }
}

// The archive mark becomes the saved one, which a saved change has kept up to date: a package's "reset" that took the
// running mark away leaves the player's cvar archived, and the archive then holds the new value, which the change did
// not announce while the mark was away.
void ForgetSavedState(cvarRecord_t& record)
{
    if (!record.saved) {
        return;
    }
    if (record.saved->archived) {
        record.flags |= ARCHIVED;
        cvar_modifiedFlags |= ARCHIVED;
    } else {
        record.flags &= ~ARCHIVED;
    }
    record.saved.reset();
}

std::optional<std::string> SavedLine(const cvarRecord_t& record)
{
    // Unlike the value in force, the saved one, which a change for this run only leaves as it was.
    const std::optional<std::string> value =
        record.saved ? record.saved->value : record.latchedValue.value_or(record.value);
    const bool archived = record.saved ? record.saved->archived : record.flags & ARCHIVED;
    return archived && !(record.flags & TEMPORARY) ? value : std::nullopt;
}

void ChangeSavedArchiveMark(cvarRecord_t& record, bool archived, bool forThisRun)
{
    if (forThisRun) {
        KeepSavedState(record);
    } else if (record.saved) {
        record.saved->archived = archived;
    }
}

SavedChangeWatch::SavedChangeWatch(cvarRecord_t& record) : record(record), asker(savedChangeAsker)
{
    if (asker) {
        before = SavedLine(record);
        savedBefore = record.saved ? *record.saved
                                   : savedState_t{record.latchedValue.value_or(record.value),
                                                  (record.flags & ARCHIVED) != 0, record.setter};
    }
}

SavedChangeWatch::~SavedChangeWatch()
{
    if (!asker) {
        return;
    }
    const std::optional<std::string> after = SavedLine(record);
    // Unlike a line set again as it was, which is no change, a downloaded package's line that the player's hand sets
    // again is asked about too: it is the player's choice from then on, which the package's deletion must not undo.
    const Cmd::CommandOwner& savedSetter = record.saved ? record.saved->setter : record.setter;
    const bool playerTakesPackagesLine =
        after && savedBefore.setter.downloaded != Cmd::NO_DOWNLOADED_PACKAGE && savedSetter.PlayersHand();
    if (after == before && !playerTakesPackagesLine) {
        return;
    }
    if (!asker({record.Name(), Cmd::RunningCommandOwner(), before, after})) {
        record.saved = savedBefore;
    }
}

void AskBeforeSavedChanges(SavedChangeAsker asker)
{
    savedChangeAsker = asker;
}

std::vector<ArchivedCvar> ArchiveEntries()
{
    std::vector<ArchivedCvar> entries;
    for (const cvarRecord_t* record : AllRecords()) {
        if (const std::optional<std::string> value = SavedLine(*record)) {
            entries.push_back(
                {record->Name(), ArchiveLine(*record, *value), record->saved ? record->saved->setter : record->setter});
        }
    }
    return entries;
}

std::string ArchiveText()
{
    std::string text;
    for (const ArchivedCvar& entry : ArchiveEntries()) {
        text += entry.line;
    }
    return text;
}

} // namespace Cvar
