// Keeps the record of what downloaded packages changed beside the player's files, and acts on it at each start: what a
// package that is still there changed stays its own, and what a package that is gone changed is put back.
#pragma once

#include "app/package_changes.h"

namespace PackageChanges {

// The record's file in the home path; exec runs no file there.
constexpr std::string_view RECORD_FILE = "package-changes";

// Once the start's packages are chosen, before its configuration scripts run: reads the record, takes out what the
// player changed by hand, puts back in the text of the player's files what packages that are gone changed, and is
// asked before each saved change from then on. With
// `resetConfig` the player's files are not read, and the record starts empty.
void BeginStart(bool resetConfig);

// Queues the start's run of the player's file of that name in "config/": its `exec`, which, when BeginStart put back in
// it what packages that are gone changed, reads that text in place of the file's, and runs nothing when that text
// leaves the file out.
void RunPlayersFile(std::string_view name, std::string_view exec);

// At each frame, before the player's files may be written, and before the quit's write of them: the writes that failed,
// the record's and those of the player's files that it kept back or that failed themselves, are tried again once they
// are due, about once a second, and at the quit whenever they are.
void RetryKeptBackWrites(bool quitting);

// Once the start has read the player's file back: makes its saved lines of the packages that are there theirs, and
// puts back, as the player's, what the record holds of it for the packages that are gone or given up. Settings are
// read back once the start's configuration scripts have run; bindings by the end of the first frame, once the window
// has opened and the commands held back for it have run. Once for each file.
void AfterPlayersFile(PlayersFile file);

} // namespace PackageChanges
