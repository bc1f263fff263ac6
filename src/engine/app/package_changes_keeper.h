// Keeps the record of what downloaded packages changed beside the player's files, and acts on it at each start: what a
// package that is still there changed stays its own, and what a package that is gone changed is put back.
#pragma once

#include "app/package_changes.h"

namespace PackageChanges {

// The record's file in the home path; exec runs no file there.
constexpr std::string_view RECORD_FILE = "package-changes";

// Once the start's packages are chosen, before its configuration scripts run: reads the record, removes each of the
// player's files that only packages that are gone brought, and follows the saved changes from then on. With
// `resetConfig` the player's files are not read, and the record starts empty.
void BeginStart(bool resetConfig);

// Once the start has read the player's file back: makes its saved lines of the packages that are there theirs, and
// puts back, as the player's, what the record holds of it for the packages that are gone or given up. Settings are
// read back once the start's configuration scripts have run; bindings by the end of the first frame, once the window
// has opened and the commands held back for it have run. Once for each file.
void AfterPlayersFile(PlayersFile file);

} // namespace PackageChanges
