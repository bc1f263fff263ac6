// The player's files run as the start runs them, beside what the reader of those files finds in them, and random files
// of the commands that the engine's writer and the player's hand put there.
//
//     class Files : public PlayersFiles::PlayersFilesRun {};  // a home of its own and SDL video
//     TEST_F(Files, AreReadAsRun)
//     {
//         const std::string text = PlayersFiles::RandomPlayersFile(random, file);
//         const PlayersText read = ParsePlayersText(file, text);
//         ExpectReadAsRun(file, text, PlayersFiles::RandomPutBack(random, file, read), false);
//     }
#pragma once

#include "app/players_text.h"
#include "client/input/input_test.h"
#include "support/scratch_file_system.h"

#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace PlayersFiles {

using PackageChanges::PlayersFile;
using PackageChanges::Target;

// By target, named as the reader names them: what a run leaves.
using Values = std::map<Target, std::string>;

// A cvar that values may name in "$t.ref$", whose value changes no command's number of arguments and names no key, no
// team and no cvar of the files: so a command that names it sets what it does without it, but for its value.
constexpr std::string_view REFERENCED_CVAR = "t.ref";

// A file of `seta`, `set`, `bind`, `teambind`, `unbind`, `unbindall` and comments of both forms, some lines as the
// writer writes them and some as a hand does, with values that hold line feeds, carriage returns, backslashes,
// quotes, `$`, `;`, comment starts and the beginnings of other commands. Now and then its last command is not ended.
std::string RandomPlayersFile(std::mt19937& random, PlayersFile file);

// Targets to put back, of those the reader found and others, each with the line that LineFor gives or none. Targets
// whose command expands are left alone, as the record leaves them: they are the player's.
PackageChanges::LinesPutBack RandomPutBack(std::mt19937& random, PlayersFile file,
                                           const PackageChanges::PlayersText& text);

class PlayersFilesRun : public InputTest {
protected:
    // Writes the text as the player's file and runs it as the start does: "exec -f" as the player's files, with the
    // binding commands held back until SDL video starts. The key table begins empty, and so do the cvars of `names`;
    // others are not looked at.
    Values Run(PlayersFile file, std::string_view text, const std::set<std::string>& names);

    // The names of cvars that the text's commands may set, of those that a run is compared on.
    static std::set<std::string> NamesIn(std::string_view text);

    // Whether runs are compared on the target: not on the engine's cvars, nor on those that exec sets itself.
    static bool Compared(const Target& target);

    // What the reader finds equals what the run sets, where the deciding command does not expand; and the text with
    // `putBack` put back, run the same way, sets exactly the values put back and otherwise what the file's run sets.
    // False, after the test's failure, when they differ.
    bool ExpectReadAsRun(PlayersFile file, std::string_view text, const PackageChanges::LinesPutBack& putBack,
                         bool onlyThroughPackages);

private:
    Support::ScratchFileSystem fs;
};

} // namespace PlayersFiles
