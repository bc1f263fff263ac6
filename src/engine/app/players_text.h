// The player's files of settings and bindings as text: the line that sets each target, and the text with lines put
// back in it, as the start runs it in place of the file.
#pragma once

#include "app/package_changes.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PackageChanges {

// The line that the engine writes for the target's value, as the writer of the player's files does.
std::string LineFor(const Target& target, std::string_view value);

// The target that a line of the file sets, and its value: "seta" and "set" lines of settings, "bind" and "teambind"
// lines of bindings. Key names are in lower case, as the file's are compared.
std::optional<std::pair<Target, std::optional<std::string>>> TargetOfLine(PlayersFile file, std::string_view line);

// One line of a player's file that sets a target, as exec would run it.
struct FileLine {
    std::string text; // with its line feed, if it had one
    std::optional<std::string> value;
};

// The player's file as the start finds it, line by line, with the last line that sets each target.
struct PlayersText {
    bool read = false;
    std::vector<std::string> lines;
    std::map<Target, size_t> lastLineOf; // by the target in lower case
};

PlayersText ParsePlayersText(PlayersFile file, std::string_view whole);

// The last line of the file that sets the target; nothing for none.
std::optional<FileLine> FileLineOf(PlayersFile file, const PlayersText& text, const Target& target);

bool IsUnbindall(std::string_view line);
bool IsComment(std::string_view line);

// By target: the line to put back, or nothing to leave it out.
using LinesPutBack = std::vector<std::pair<Target, std::optional<std::string>>>;

// The player's text with the lines given put back: each replaced in its place, or left out; a binding that the file
// has no line for is added after its "unbindall", before the teams' bindings, since a "bind" removes a key's team
// bindings. Without the "unbindall" of a file that only packages brought, which would clear the program's defaults.
std::string TextWithLinesPutBack(PlayersFile file, const PlayersText& text, const LinesPutBack& putBack,
                                 bool onlyThroughPackages);

} // namespace PackageChanges
