// The player's files of settings and bindings as text: the line that sets each target, and the text with lines put
// back in it.
#include "app/players_text.h"

#include "client/input/key_names.h"
#include "client/input/key_state.h"
#include "core/command/args.h"
#include "core/text/format.h"
#include "core/text/strings.h"

#include <algorithm>

namespace PackageChanges {
namespace {

// A key's name as the record holds it, in lower case: a hand-written "g" is the key "hw:g" that the writer writes.
std::string KeyName(std::string_view name)
{
    const Keyboard::Key key = Keyboard::StringToKey(name);
    return Str::ToLower(key.IsBindable() ? Keyboard::KeyToString(key) : std::string(name));
}

Target LowerCase(Target target)
{
    target.name = Str::ToLower(target.name);
    return target;
}

std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, std::min(end + 1, text.size())));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

} // namespace

// The line that the engine writes for the target's value, as the writer of the player's files does.
std::string LineFor(const Target& target, std::string_view value)
{
    if (target.file == PlayersFile::SETTINGS) {
        return Str::Format("seta %s %s\n", target.name, Cmd::Escape(value));
    }
    const std::string key = Cmd::Escape(target.name);
    return target.team == Keyboard::BIND_TEAM_DEFAULT
               ? Str::Format("bind       %s %s\n", key, Cmd::Escape(value))
               : Str::Format("teambind %d %s %s\n", target.team, key, Cmd::Escape(value));
}

// The target that a line of the file sets, and its value: "seta" and "set" lines of settings, "bind" and "teambind"
// lines of bindings. Key names compare ignoring case, as the key table's do.
std::optional<std::pair<Target, std::optional<std::string>>> TargetOfLine(PlayersFile file, std::string_view line)
{
    const Cmd::Args args(line);
    const std::string command = Str::ToLower(args.Argv(0));
    if (file == PlayersFile::SETTINGS && (command == "seta" || command == "set") && args.Argc() >= 3) {
        return std::pair(Target{file, Str::ToLower(args.Argv(1))}, args.Argv(2));
    }
    if (file != PlayersFile::BINDINGS) {
        return std::nullopt;
    }
    if (command == "bind" && args.Argc() >= 3) {
        return std::pair(Target{file, KeyName(args.Argv(1)), Keyboard::BIND_TEAM_DEFAULT}, args.ConcatArgs(2));
    }
    if (command == "teambind" && args.Argc() >= 4 && args.Argv(1).size() == 1 && args.Argv(1)[0] >= '1' &&
        args.Argv(1)[0] <= '3') {
        return std::pair(Target{file, KeyName(args.Argv(2)), args.Argv(1)[0] - '0'}, args.ConcatArgs(3));
    }
    return std::nullopt;
}

PlayersText ParsePlayersText(PlayersFile file, std::string_view whole)
{
    PlayersText text;
    text.read = true;
    text.lines = SplitLines(whole);
    for (size_t i = 0; i < text.lines.size(); i++) {
        if (const auto target = TargetOfLine(file, text.lines[i])) {
            text.lastLineOf[target->first] = i;
        }
    }
    return text;
}

std::optional<FileLine> FileLineOf(PlayersFile file, const PlayersText& text, const Target& target)
{
    const auto found = text.lastLineOf.find(LowerCase(target));
    if (found == text.lastLineOf.end()) {
        return std::nullopt;
    }
    const std::string& line = text.lines[found->second];
    return FileLine{line, TargetOfLine(file, line)->second};
}

bool IsUnbindall(std::string_view line)
{
    return Str::IsIEqual(Str::Trim(line), "unbindall");
}

bool IsComment(std::string_view line)
{
    const std::string_view trimmed = Str::Trim(line);
    return trimmed.empty() || trimmed.starts_with("//");
}

// The player's text with the lines of the packages that are gone as the player had them: each replaced in its place,
// or left out where the player had none; a binding the player had is added before the teams' bindings, since a "bind"
// removes a key's team bindings.
std::string TextWithLinesPutBack(PlayersFile file, const PlayersText& text, const LinesPutBack& putBack,
                                 bool onlyThroughPackages)
{
    std::vector<std::optional<std::string>> lines(text.lines.begin(), text.lines.end());
    std::string added;
    std::string addedTeams;
    for (const auto& [target, before] : putBack) {
        const auto found = text.lastLineOf.find(LowerCase(target));
        if (found != text.lastLineOf.end()) {
            lines[found->second] = before;
        } else if (before) {
            (target.team == Keyboard::BIND_TEAM_DEFAULT ? added : addedTeams) += *before;
        }
    }
    std::string result;
    bool addedPlaced = false;
    for (const std::optional<std::string>& line : lines) {
        // An "unbindall" of a file that only packages brought would clear the program's defaults.
        if (!line || (onlyThroughPackages && IsUnbindall(*line))) {
            continue;
        }
        result += *line;
        // After the "unbindall" that clears what ran before, or the file's first line.
        if (!addedPlaced && (file == PlayersFile::SETTINGS || IsUnbindall(*line))) {
            if (!line->ends_with('\n')) {
                result += '\n';
            }
            result += added;
            addedPlaced = true;
        }
    }
    if (!addedPlaced) {
        result = added + result;
    }
    if (!result.empty() && !result.ends_with('\n')) {
        result += '\n';
    }
    return result + addedTeams;
}

} // namespace PackageChanges
