// The player's files of settings and bindings read as the start runs them, and the text with lines put back in it.
#include "app/players_text.h"

#include "client/input/bind_commands.h"
#include "client/input/bindings.h"
#include "client/input/key_names.h"
#include "core/command/args.h"
#include "core/command/command.h"
#include "core/cvar/rights.h"
#include "core/text/format.h"
#include "core/text/strings.h"

#include <algorithm>

namespace PackageChanges {
namespace {

using namespace std::literals;

// What one command does to the targets of its file, as the command reads its arguments.
struct Effect {
    enum class Kind : uint8_t {
        NONE,      // nothing that the file's targets keep
        SET,       // `target` gets `value`; with `everyTeam`, a bind: the key's other teams lose theirs
        CLEAR,     // `target` loses its value; with `everyTeam`, every team of the key does
        CLEAR_ALL, // every binding goes
    };
    Kind kind = Kind::NONE;
    Target target;
    bool everyTeam = false;
    std::string value;
};

// A key's name as the record holds it, in lower case: a hand-written "g" is the key "hw:g" that the writer writes.
// Nothing for a name that is no bindable key, which the binding commands refuse.
std::optional<std::string> KeyName(std::string_view name)
{
    const Keyboard::Key key = Keyboard::StringToKey(name);
    return key.IsBindable() ? std::optional(Str::ToLower(Keyboard::KeyToString(key))) : std::nullopt;
}

// As the registry takes a name that it creates a cvar for.
bool IsCvarName(std::string_view name)
{
    return !name.empty() && name.size() <= Cmd::MAX_NAME_BYTES &&
           std::all_of(name.begin(), name.end(), Str::IsNameChar);
}

Effect ReadSet(const Cmd::Args& args)
{
    std::string value = args.ConcatArgs(2);
    if (args.Argc() < 2 || !IsCvarName(args.Argv(1)) || value.size() > Cvar::MAX_VALUE_BYTES) {
        return {};
    }
    return {Effect::Kind::SET, {PlayersFile::SETTINGS, Str::ToLower(args.Argv(1))}, false, std::move(value)};
}

// A binding of `text`, or none for the empty text; nothing for a text that SetBinding refuses.
Effect Binding(const std::string& key, int team, std::string text)
{
    if (text.size() > Keyboard::MAX_BINDING_BYTES) {
        return {};
    }
    const bool everyTeam = team == Keyboard::EVERY_TEAM;
    const Target target{PlayersFile::BINDINGS, key, everyTeam ? Keyboard::BIND_TEAM_DEFAULT : team};
    return {text.empty() ? Effect::Kind::CLEAR : Effect::Kind::SET, target, everyTeam, std::move(text)};
}

// "bind <key>" alone shows the binding.
Effect ReadBind(const Cmd::Args& args)
{
    const std::optional<std::string> key = KeyName(args.Argv(1));
    return args.Argc() >= 3 && key ? Binding(*key, Keyboard::EVERY_TEAM, args.ConcatArgs(2)) : Effect{};
}

Effect ReadTeamBind(const Cmd::Args& args)
{
    const int team = Keyboard::GetTeam(args.Argv(1));
    const std::optional<std::string> key = KeyName(args.Argv(2));
    return args.Argc() >= 4 && team != Keyboard::NO_TEAM && key ? Binding(*key, team, args.ConcatArgs(3)) : Effect{};
}

Effect ReadUnbind(const Cmd::Args& args)
{
    if (args.Argc() == 2) {
        const std::optional<std::string> key = KeyName(args.Argv(1));
        return key ? Binding(*key, Keyboard::EVERY_TEAM, "") : Effect{};
    }
    const int team = Keyboard::GetTeam(args.Argv(1));
    const std::optional<std::string> key = KeyName(args.Argv(2));
    return args.Argc() == 3 && team != Keyboard::NO_TEAM && key ? Binding(*key, team, "") : Effect{};
}

Effect ReadUnbindAll(const Cmd::Args&)
{
    return {Effect::Kind::CLEAR_ALL, {}, false, {}};
}

struct Keyword {
    std::string_view name;
    PlayersFile file;
    Effect (*read)(const Cmd::Args& args);
};

const Keyword KEYWORDS[] = {
    {"set", PlayersFile::SETTINGS, ReadSet},       {"seta", PlayersFile::SETTINGS, ReadSet},
    {"sets", PlayersFile::SETTINGS, ReadSet},      {"setu", PlayersFile::SETTINGS, ReadSet},
    {"bind", PlayersFile::BINDINGS, ReadBind},     {"teambind", PlayersFile::BINDINGS, ReadTeamBind},
    {"unbind", PlayersFile::BINDINGS, ReadUnbind}, {"unbindall", PlayersFile::BINDINGS, ReadUnbindAll},
};

// What the command does to the file's targets; other commands of the run leave them alone.
Effect EffectOf(PlayersFile file, const Cmd::Args& args)
{
    for (const Keyword& keyword : KEYWORDS) {
        if (keyword.file == file && Str::IsIEqual(args.Argv(0), keyword.name)) {
            return keyword.read(args);
        }
    }
    return {};
}

bool IsUnbindall(const Cmd::Args& args)
{
    return Str::IsIEqual(args.Argv(0), "unbindall");
}

// One command of the text as the buffer cuts it: its bytes from `begin` to `end`, with the ';' or line feed that ended
// it, if any.
struct Piece {
    size_t begin;
    size_t end;
    bool ended;
};

// Calls `visit(number, piece, command)` for each command in order, `command` without its separator.
template <typename Visit>
void ForEachCommand(std::string_view whole, const Visit& visit)
{
    Cmd::CommandSplitter splitter(whole);
    for (size_t number = 0; const std::optional<std::string_view> command = splitter.Next(); number++) {
        const auto begin = static_cast<size_t>(command->data() - whole.data());
        const bool ended = begin + command->size() < whole.size();
        visit(number, Piece{begin, begin + command->size() + ended, ended}, *command);
    }
}

Target LowerCase(Target target)
{
    target.name = Str::ToLower(target.name);
    return target;
}

// The target's value as the run leaves it so far, the command that left it, and the first that set it since it last
// had none.
struct Decision {
    size_t first;
    size_t number;
    Piece piece;
    std::string value;
    bool expands;
};
using Decisions = std::map<Target, Decision>;

// The teams of a key are next to each other in the targets' order.
void ClearKey(Decisions& decisions, const std::string& key, int firstTeam)
{
    decisions.erase(decisions.lower_bound({PlayersFile::BINDINGS, key, firstTeam}),
                    decisions.upper_bound({PlayersFile::BINDINGS, key, Keyboard::MAX_BIND_TEAMS}));
}

// The keys that have any binding, each once.
std::vector<std::string> KeysOf(const Decisions& decisions)
{
    std::vector<std::string> keys;
    for (const auto& [target, decision] : decisions) {
        if (keys.empty() || keys.back() != target.name) {
            keys.push_back(target.name);
        }
    }
    return keys;
}

void Apply(PlayersText& text, Decisions& decisions, size_t number, const Piece& piece, std::string_view command,
           Effect&& effect)
{
    switch (effect.kind) {
    case Effect::Kind::NONE:
        break;
    case Effect::Kind::SET:
        if (effect.everyTeam) {
            ClearKey(decisions, effect.target.name, Keyboard::BIND_TEAM_ALIENS);
        }
        if (const auto set = decisions.find(effect.target); set != decisions.end()) {
            set->second = {set->second.first, number, piece, std::move(effect.value), Cmd::HasCvarReference(command)};
        } else {
            decisions.emplace(std::move(effect.target),
                              Decision{number, number, piece, std::move(effect.value), Cmd::HasCvarReference(command)});
        }
        break;
    case Effect::Kind::CLEAR:
        if (effect.everyTeam) {
            ClearKey(decisions, effect.target.name, Keyboard::BIND_TEAM_DEFAULT);
        } else {
            decisions.erase(effect.target);
        }
        break;
    case Effect::Kind::CLEAR_ALL:
        if (!decisions.empty()) {
            text.keysClearedAt.emplace(number, KeysOf(decisions));
            decisions.clear();
        }
        break;
    }
}

// The command that sets the target to the value and touches nothing else, unless `everyTeam`: then it is a bind's,
// which clears the key's other teams too.
std::string CommandFor(const Target& target, const std::string& value, bool everyTeam)
{
    if (target.file == PlayersFile::BINDINGS && target.team == Keyboard::BIND_TEAM_DEFAULT && !everyTeam) {
        return Str::Format("teambind %d %s %s", target.team, Cmd::Escape(target.name), Cmd::Escape(value));
    }
    std::string line = LineFor(target, value);
    line.pop_back();
    return line;
}

// What a bind of the key does to its teams.
std::string TeamsCleared(const std::string& key)
{
    std::string commands;
    for (int team = Keyboard::BIND_TEAM_ALIENS; team < Keyboard::MAX_BIND_TEAMS; team++) {
        commands += Str::Format("%sunbind %d %s", commands.empty() ? "" : "\n", team, Cmd::Escape(key));
    }
    return commands;
}

// What ends a command that runs to the end of the text and leaves what it does as it is: a line feed, unless a
// backslash at its end would escape it (then a second backslash, into which the first turns the backslash that it
// stood for as the last byte), or it would fall within a block comment (then the comment's end). The cut tells which.
std::string_view EndingOf(std::string_view command)
{
    for (const std::string_view ending : {"\n"sv, "\\\n"sv, "*/\n"sv}) {
        const std::string ended = std::string(command) + std::string(ending);
        if (Cmd::CommandSplitter(ended).Next()->size() == ended.size() - 1) {
            return ending;
        }
    }
    return {};
}

// The value that a line put back sets for the target; nothing for one that does not set it.
std::optional<std::string> ValueOfLine(PlayersFile file, const Target& target, std::string_view line)
{
    Effect effect = EffectOf(file, Cmd::Args(Cmd::CommandSplitter(line).Next().value_or("")));
    if (effect.kind != Effect::Kind::SET || effect.target != target) {
        return std::nullopt;
    }
    return std::move(effect.value);
}

// What the put-back does, by target in lower case and by command.
struct PutBackPlan {
    std::map<size_t, std::pair<Target, std::string>> replaced; // by the number of the command that left the target
    std::set<Target> unset;                                    // whose commands go
    std::string added;                                         // for targets that the file leaves without a value
};

PutBackPlan PlanPutBack(PlayersFile file, const PlayersText& text, const LinesPutBack& putBack)
{
    std::map<Target, std::optional<std::string>> values;
    for (const auto& [target, line] : putBack) {
        const Target lower = LowerCase(target);
        values.insert_or_assign(lower, line ? ValueOfLine(file, lower, *line) : std::nullopt);
    }
    PutBackPlan plan;
    for (auto& [target, value] : values) {
        const auto set = text.setBy.find(target);
        if (set != text.setBy.end() && value) {
            plan.replaced.emplace(set->second.second, std::pair(target, std::move(*value)));
        } else if (set != text.setBy.end()) {
            plan.unset.insert(target);
        } else if (value) {
            // A team's binding of its own, so that it clears nothing; after everything, so that nothing clears it.
            plan.added += CommandFor(target, *value, false) + '\n';
        }
    }
    return plan;
}

} // namespace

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

PlayersText ParsePlayersText(PlayersFile file, std::string_view whole)
{
    PlayersText text;
    text.read = true;
    text.file = file;
    text.whole = std::string(whole);
    Decisions decisions;
    ForEachCommand(text.whole, [&](size_t number, const Piece& piece, std::string_view command) {
        Apply(text, decisions, number, piece, command, EffectOf(file, Cmd::Args(command)));
    });
    for (auto& [target, decision] : decisions) {
        const Piece& piece = decision.piece;
        text.lines.emplace(target, FileLine{text.whole.substr(piece.begin, piece.end - piece.begin),
                                            std::move(decision.value), decision.expands});
        text.setBy.emplace(target, std::pair(decision.first, decision.number));
    }
    return text;
}

std::optional<FileLine> FileLineOf(PlayersFile file, const PlayersText& text, const Target& target)
{
    const auto found = text.lines.find(LowerCase(target));
    if (target.file != file || found == text.lines.end()) {
        return std::nullopt;
    }
    return found->second;
}

const std::map<Target, FileLine>& LinesOf(const PlayersText& text)
{
    return text.lines;
}

std::string WholeLine(const Target& target, const FileLine& line)
{
    const std::string_view command = Cmd::CommandSplitter(line.text).Next().value_or("");
    if (command.size() < line.text.size()) {
        return std::string(command) + '\n';
    }
    return LineFor(target, line.value.value_or(""));
}

bool HoldsOnly(const PlayersText& text, const std::set<std::string, std::less<>>& commands)
{
    bool only = true;
    ForEachCommand(text.whole, [&](size_t, const Piece& piece, std::string_view command) {
        if (!only) {
            return;
        }
        const Cmd::Args args(command);
        only = args.Argc() == 0 || IsUnbindall(args) ||
               commands.contains(std::string_view(text.whole).substr(piece.begin, piece.end - piece.begin));
    });
    return only;
}

std::string TextWithLinesPutBack(PlayersFile file, const PlayersText& text, const LinesPutBack& putBack,
                                 bool onlyThroughPackages)
{
    PutBackPlan plan = PlanPutBack(file, text, putBack);
    const std::string_view whole = text.whole;
    // Settings that the file never sets go first, where no command has begun.
    std::string result = file == PlayersFile::SETTINGS ? std::exchange(plan.added, "") : "";
    result.reserve(result.size() + whole.size() + plan.added.size());
    // The last command when it is kept as it is, and the text does not end it.
    std::string_view unended;
    ForEachCommand(whole, [&](size_t number, const Piece& piece, std::string_view command) {
        const auto keep = [&] {
            result += whole.substr(piece.begin, piece.end - piece.begin);
            unended = piece.ended ? "" : command;
        };
        const auto replaced = plan.replaced.find(number);
        // Most commands stay as they are, and are not read again.
        if (replaced == plan.replaced.end() && plan.unset.empty() && !onlyThroughPackages) {
            return keep();
        }
        const Cmd::Args args(command);
        if (onlyThroughPackages && IsUnbindall(args)) {
            if (const auto cleared = text.keysClearedAt.find(number); cleared != text.keysClearedAt.end()) {
                for (const std::string& key : cleared->second) {
                    result += "unbind " + Cmd::Escape(key) + '\n';
                }
            }
            return;
        }
        const Effect effect = EffectOf(file, args);
        const char separator = piece.ended ? whole[piece.end - 1] : '\n';
        if (replaced != plan.replaced.end()) {
            const auto& [target, value] = replaced->second;
            result += CommandFor(target, value, effect.everyTeam) + separator;
        } else if (effect.kind == Effect::Kind::SET && plan.unset.contains(effect.target) &&
                   number >= text.setBy.at(effect.target).first) {
            result += effect.everyTeam ? TeamsCleared(effect.target.name) + separator : "";
        } else {
            keep();
        }
    });
    // Nothing may follow a command that the text does not end: a trailing "//...\", an open "/*" or an open quote
    // would take it in. It is ended first, doing what it did.
    if (!unended.empty() && !plan.added.empty()) {
        result += EndingOf(unended);
    }
    return result + plan.added;
}

} // namespace PackageChanges
