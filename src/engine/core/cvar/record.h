// The registry's records, shared by the files of this folder only.
#pragma once

#include "core/command/command.h"
#include "core/cvar/legacy_cvar.h"
#include "core/cvar/registry.h"

#include <vector>

namespace Cvar {

// What the configuration archive keeps of a cvar while its running value holds for this run only.
struct savedState_t {
    std::optional<std::string> value; // none for a cvar that such a change created
    bool archived = false;
    Cmd::CommandOwner setter; // whose the saved value is
};

struct cvarRecord_t {
    std::string value;
    std::string resetValue;
    std::optional<std::string> latchedValue; // of a LATCH cvar
    int flags = NONE;
    std::string description;
    CvarProxy* proxy = nullptr;
    cvar_t view;

    bool registeredByEngine = false;
    bool byModule = false;     // a game module's registration holds it, until Unregister
    int moduleFlags = NONE;    // those of `flags` that only a game module asked for, which leave with its registration
    Cmd::CommandOwner creator; // of the command or the registration that brought the record into being
    // As it was before the first change that holds for this run only; none while the running value is the saved one.
    std::optional<savedState_t> saved;
    Cmd::CommandOwner setter;     // of the command that put the value in place; no one's when no command did
    Cmd::CommandOwner archivedBy; // of the command that last marked it archived ("seta", an archive flag)

    // In the letter case of the first registration or set.
    const std::string& Name() const { return view.name; }
};

cvarRecord_t* FindRecord(std::string_view name);

// Sorted by name.
std::vector<cvarRecord_t*> AllRecords();

// Brings the legacy view up to date after a registration, which puts a latched text in force.
void GetCCvar(cvarRecord_t& record);

// Brings the legacy view up to date after a set.
void SetCCvar(cvarRecord_t& record);

// The command under every cvar's name, which shows or sets it.
const Cmd::CmdBase& GetCvarCommand();

// A value as descriptions show it. Unlike a description that shows the value, which listings, completion and the
// cvar's own command show whoever runs them (a module's request among them), a secret's shows none.
inline std::string DescribedValue(int flags, std::string_view value)
{
    return flags & SECRET ? "(secret)" : std::string(value);
}

} // namespace Cvar
