// The start-up guard: a start that never reached the game costs the next start the package it most likely failed on.
//
// A download can bring a newer base or extra package that ends or hangs every start before the game, where no
// fallback within the run can catch it. Before such a package is used, the start notes it in the home path; a start
// that finds the note of one that never got there gives up the newest package of it and takes the version below.
// Only the running instance calls these, on the main thread.

#pragma once

#include <string_view>

namespace FS::StartGuard {

// The guard's file in the home path.
constexpr std::string_view FILE_NAME = "startguard";

// Reads what earlier starts left, before the first FS_LoadBasePak: gives up, for this start, the packages given up for
// good, and those that the last start's note suspects together with the newest that it ran on. A suspect of whose
// package that start noted no version was not the cause, since the start failed without it too: it is given back.
void Begin();

// Before each FS_LoadBasePak of the start, which may itself fail on what a package holds (its dependencies): notes the
// packages that it will try first. Nothing is written while nothing needs noting.
void NoteBeforeLoad();

// After each FS_LoadBasePak of the start: notes the packages that it chose. Only packages that have yet to prove
// themselves and that have a lower version left are noted, with this start's suspects, if any.
void NoteChoice();

// The start has reached the game: what it noted is proven, unless the run has given it up since, and its suspects are
// given up for good unless acquitted.
void ReachGame();

// The start, after the game, ends for what a package's script did: it counts as one that never reached the game, and
// the note that it had when it got there is left again for the next start to judge.
void LoseGame();

// The start ends for a reason that no package caused: the file goes back to what this start found, and the guard
// stays out of the rest of the run.
void Withdraw();

bool ReachedGame();

} // namespace FS::StartGuard
