// What the configuration archive saves of each cvar, apart from the value in force, and the one who is asked before a
// change of it is saved. Shared by the files of this folder only.
#pragma once

#include "core/cvar/record.h"

#include <optional>
#include <string>

namespace Cvar {

// Before the first change that holds for this run only: the archive goes on writing what it wrote until then.
void KeepSavedState(cvarRecord_t& record);

// A saved change of the value makes the running value the saved one again.
void ForgetSavedState(cvarRecord_t& record);

// The value of the archive's line of the cvar; none when it writes none.
std::optional<std::string> SavedLine(const cvarRecord_t& record);

// The running mark changes in any case; the saved one unless the change holds for this run only.
void ChangeSavedArchiveMark(cvarRecord_t& record, bool archived, bool forThisRun);

// Around a change that may change the archive's line of the cvar: once it is made, within the same call, the asker is
// asked, with what the archive saved until then, whether the new line may be saved; also when the player's hand sets
// a downloaded package's line again as it is, which makes it the player's. Unlike a change that the archive saves
// whoever made it, one that the asker refuses holds for this run only: the archive keeps what it saved before.
class SavedChangeWatch {
public:
    explicit SavedChangeWatch(cvarRecord_t& record);
    ~SavedChangeWatch();
    SavedChangeWatch(const SavedChangeWatch&) = delete;
    SavedChangeWatch& operator=(const SavedChangeWatch&) = delete;

private:
    cvarRecord_t& record;
    const SavedChangeAsker asker;
    std::optional<std::string> before;
    savedState_t savedBefore;
};

} // namespace Cvar
