// The legacy views of the cvars, and the older layer's functions over them.
#include "core/cvar/legacy_cvar.h"

#include "core/cvar/record.h"
#include "core/log/log.h"
#include "core/text/info_string.h"

namespace Cvar {
namespace {

// Only for cvars without a typed object; the others get their description from OnValueChanged
// through the registry.
void SetCStyleDescription(cvarRecord_t& record)
{
    if (record.proxy) {
        return;
    }
    // Unlike a description that is the raw value, a secret's shows none, as a typed cvar's does: listings, completion
    // and the cvar's own command show it to whoever runs them.
    const cvar_t& view = record.view;
    const auto shown = [&record](std::string_view value) { return DescribedValue(record.flags, value); };
    // With "2" in force and "4" waiting, the text is "2^*" - latched value "4^*", quotes included.
    record.description = view.latchedString ? Str::Format("\"%s^*\" - latched value \"%s^*\"", shown(view.string),
                                                          shown(*view.latchedString))
                                            : Str::Format("\"%s^*\"", shown(record.value));
    Cmd::ChangeDescription(view.name, record.description);
}

// The count rises on every refresh, even when the text stays the same, while modified is only ever
// raised here and stays up until it is cleared elsewhere.
void FinishRefresh(cvarRecord_t& record, bool changed)
{
    cvar_t& view = record.view;
    view.modified |= changed;
    view.modificationCount++;
    // Both numbers are derived from the text in force, so they must be recomputed after
    // view.string is written, never before.
    view.value = Str::ToFloat(view.string);
    view.integer = Str::ToInt(view.string);
    if (changed) {
        cvar_modifiedFlags |= record.flags;
    }
    SetCStyleDescription(record);
}

// A latched text is always the record's newest value, so showing that value also puts it in force.
void ShowRecordValue(cvarRecord_t& record)
{
    cvar_t& view = record.view;
    // CreateRecord starts the count at -1, so the first showing counts as a change even when the
    // value is empty and equals the view's initial text.
    const bool isNew = view.modificationCount < 0;
    // Has to be worked out before the latched text is cleared and the string overwritten, since it
    // compares against both.
    const bool changed = isNew || view.latchedString || view.string != record.value;
    view.latchedString.reset();
    if (changed) {
        view.string = record.value;
    }
    FinishRefresh(record, changed);
}

} // namespace

// The only place that copies the flags and the reset text, so flags added later reach the view at
// the next registration.
void GetCCvar(cvarRecord_t& record)
{
    record.view.resetString = record.resetValue;
    record.view.flags = record.flags;
    ShowRecordValue(record);
}

// Expects record.value to hold the new text already. With "2" in force on a LEGACY_LATCH cvar,
// setting "4" leaves string and integer at 2 and puts "4" in latchedString; setting "2" again
// cancels it.
void SetCCvar(cvarRecord_t& record)
{
    cvar_t& view = record.view;
    if (!(record.flags & LEGACY_LATCH)) {
        ShowRecordValue(record);
        return;
    }

    const bool changed = view.string != record.value;
    if (changed) {
        Log::Notice("The change to %s will take effect after restart.", view.name);
        view.latchedString = record.value;
    } else if (view.latchedString) {
        // The view has nothing left to restart for, but archive and info strings carried the cancelled text.
        view.latchedString.reset();
        view.modified = false;
        // FinishRefresh gets false in this case and would not raise these flags itself.
        cvar_modifiedFlags |= record.flags;
    }
    FinishRefresh(record, changed);
}

// A cvar is included if it has at least one of the bits. Entries already in the map are
// overwritten on the same name and otherwise kept.
void FillInfoMap(int bits, std::map<std::string, std::string>& map)
{
    for (const cvarRecord_t* record : AllRecords()) {
        if (record->flags & bits) {
            map[record->Name()] = record->value;
        }
    }
}

} // namespace Cvar

cvar_t* Cvar_Get(const char* name, const char* defaultValue, int flags)
{
    // A successful registration guarantees a record, so the lookup needs no null check. The "--"
    // is soon replaced by SetCStyleDescription.
    return Cvar::Register(nullptr, name, "--", flags, defaultValue) ? &Cvar::FindRecord(name)->view : nullptr;
}

void Cvar_Set(const char* name, const char* value)
{
    if (value) {
        // The explicit string_views select the other overload; passing the raw pointers would call
        // this function again without end.
        Cvar_Set(std::string_view(name), std::string_view(value));
    } else {
        Cvar_Reset(name);
    }
}

void Cvar_Set(std::string_view name, std::string_view value)
{
    // The first flag lets read-only cvars through and the second silences the notice about forcing
    // an ordinary one. Cheat protection and a typed cvar's own checks still apply.
    Cvar::InternalSetValue(name, value, true, false);
}

void Cvar_Reset(std::string_view name)
{
    // An unknown name is left alone, whereas Cvar_Set would create a cvar for it.
    if (const Cvar::cvarRecord_t* record = Cvar::FindRecord(name)) {
        Cvar_Set(name, record->view.resetString);
    }
}

void Cvar_SetImmediately(std::string_view name, std::string_view value)
{
    Cvar::cvarRecord_t* record = Cvar::FindRecord(name);
    const int latch = record ? record->flags & Cvar::LEGACY_LATCH : Cvar::NONE;
    if (latch) {
        // Without the flag, SetCCvar puts the text straight into the view and drops a waiting one.
        // Only a flag that was there is restored afterwards.
        record->flags &= ~latch;
    }
    Cvar_Set(name, value);
    if (latch) {
        record->flags |= latch;
    }
}

float Cvar_VariableValue(const char* name)
{
    const Cvar::cvarRecord_t* record = Cvar::FindRecord(name);
    // Reads the value in force; a latched text does not show here until it is applied.
    return record ? record->view.value : 0;
}

int Cvar_VariableIntegerValue(const char* name)
{
    const Cvar::cvarRecord_t* record = Cvar::FindRecord(name);
    return record ? record->view.integer : 0;
}

const char* Cvar_VariableString(const char* name)
{
    const Cvar::cvarRecord_t* record = Cvar::FindRecord(name);
    // Points into the view's own string, so a later change to the cvar can invalidate it; copy the
    // text to keep it.
    return record ? record->view.string.c_str() : "";
}

std::string Cvar_InfoString(int bits, bool big)
{
    std::string info;
    for (const Cvar::cvarRecord_t* record : Cvar::AllRecords()) {
        if (record->flags & bits) {
            // Takes the record's value, so for a LEGACY_LATCH cvar the info string already carries
            // the text that the view still holds back.
            Info_SetValueForKey(info, record->Name(), record->value, big);
        }
    }
    return info;
}
