// The player's files of settings and bindings read as the start runs them: what each command leaves of each target,
// and the text with lines put back in it, which the start runs in place of the file.
//
// Unlike a reading line by line, this one cuts the text into commands where the command buffer cuts it, reads each
// with the tokeniser, and reads each command's arguments as that command does, so that a value that spans lines is one
// command, and no line of it passes for a command of its own.
#pragma once

#include "app/package_changes.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PackageChanges {

// The line that the engine writes for the target's value, as the writer of the player's files does, with its line
// feed.
std::string LineFor(const Target& target, std::string_view value);

// What the file's run leaves of one target: the command that gave it its value, whole.
struct FileLine {
    // The whole command as the file holds it, with the ';' or line feed that ended it, or without one at the end of a
    // text that does not end it.
    std::string text;
    std::optional<std::string> value; // the value or binding text that the run leaves
    // The command names a cvar that the run expands: the writer never writes one, so it is the player's. What it sets
    // is read from its arguments as they stand.
    bool expands = false;
};

// The player's file as the start finds it.
struct PlayersText {
    bool read = false;
    PlayersFile file = PlayersFile::SETTINGS;
    std::string whole;
    // By target, its name in lower case: what the run leaves, and the numbers of the commands, counted from 0 in the
    // buffer's cut, that set it since it last had no value: the first and the last, which left it.
    std::map<Target, FileLine> lines;
    std::map<Target, std::pair<size_t, size_t>> setBy;
    // By the number of an "unbindall": the keys that the file bound before it, which it clears.
    std::map<size_t, std::vector<std::string>> keysClearedAt;
};

PlayersText ParsePlayersText(PlayersFile file, std::string_view whole);

// Nothing when the run leaves the target without a value: never set, or cleared by a later unbind, unbindall, or a bind
// of the key (which clears its teams).
std::optional<FileLine> FileLineOf(PlayersFile file, const PlayersText& text, const Target& target);

// Every target that the run leaves with a value.
const std::map<Target, FileLine>& LinesOf(const PlayersText& text);

// The command as a line of its own that sets the same and ends with its line feed: its text with a line feed for its
// separator, or, for a command that the file did not end, LineFor(target, value). What the writer puts in place.
std::string WholeLine(const Target& target, const FileLine& line);

// Whether every command of the text is blank or only a comment, an "unbindall", or one of `commands` as the file holds
// it (its text with its separator): the check of a file that only packages brought.
bool HoldsOnly(const PlayersText& text, const std::set<std::string, std::less<>>& commands);

// By target: the line that LineFor gives for it, or nothing to leave it without a value.
using LinesPutBack = std::vector<std::pair<Target, std::optional<std::string>>>;

// The player's text, run as the file is, with the targets given put back: it sets exactly their values, or leaves them
// without one of the file's, and otherwise what the file's own run sets. The command that gave a target its value is
// replaced whole, keeping its separator, by one that does the same to the other targets. A target put back without a
// value loses every command that set it since it last had none, or what such a bind does to the key's teams takes
// its place: a setting stays at its default, also for a cvar registered later, and a binding at what the program's
// defaults bound under the file. A target that the file leaves without a value gets a command of its own that touches
// nothing else: a setting's before all, a binding's after all, so that nothing clears it, once the last command has
// ended. For a file that only packages brought, without its "unbindall", which would clear the program's defaults: in
// the bindings file, the keys that the file itself bound before it are unbound in its place.
std::string TextWithLinesPutBack(PlayersFile file, const PlayersText& text, const LinesPutBack& putBack,
                                 bool onlyThroughPackages);

} // namespace PackageChanges
