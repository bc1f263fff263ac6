// The player's files run as the start runs them, beside what the reader finds in them, and random files to run.
#include "app/players_files_run.h"

#include "client/input/key_names.h"
#include "client/input/key_state.h"
#include "core/command/args.h"
#include "core/cvar/cvar.h"
#include "core/cvar/registry.h"
#include "core/text/strings.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace PackageChanges {

void PrintTo(const Target& target, std::ostream* out)
{
    *out << (target.file == PlayersFile::SETTINGS ? "setting " : "binding ") << testing::PrintToString(target.name)
         << (target.file == PlayersFile::BINDINGS ? " team " + std::to_string(target.team) : "");
}

} // namespace PackageChanges

namespace PlayersFiles {
namespace {

using PackageChanges::LineFor;

Cvar::Cvar<std::string> referenced(std::string(REFERENCED_CVAR), "what the random files' values name", Cvar::NONE,
                                   "zz");

// A value that no file holds, which the cvars of a file's names have before it runs.
constexpr std::string_view UNSET = "\x7f(unset)";

// The names that the files set, in the letter cases that a hand writes, and names that the registry refuses: one with
// a byte that no name has, and one too long.
const std::string SETTING_NAMES[] = {"t.a", "T.A", "t.b", "t.nested.c_2", "t.bad-name", std::string(300, 'n')};
// Those that the registry takes, for what the record may hold that the file does not set.
const std::string_view OTHER_SETTING_NAMES[] = {"t.a", "t.b", "t.other"};

// Keys by every kind of name, the same key by several, and names that are no key.
const std::string_view KEY_NAMES[] = {"g",         "G",         "hw:g",  "HW:G", "F5",     "f5",    "MOUSE1",
                                      "hw:LSHIFT", "SEMICOLON", "\";\"", "0x2c", "char:x", "nokey", "F99"};

const std::string_view TEAM_NAMES[] = {"0",   "1",    "2",       "3", "03", "aliens", "A",
                                       "HUM", "spec", "default", "d", "4",  "x"};

// What values are made of: words; white space, escapes, quotes, separators, comment marks, "$" that is a reference and
// "$" that is none; and the beginnings of the commands that a value may pass for once it is read line by line.
const std::string_view WORDS[] = {"a", "0.077", "echo mine", "hw:F12", "+t.none"};
const std::string_view MARKS[] = {" ",    "\t",  "\n",  "\r", "\r\n", ";",  "\"", "\\\n", "\\\"", "\\;",
                                  "\\\\", "\\ ", "\\n", "//", "/*",   "*/", "$ ", "$;",   "$\"",  "$t.ref$"};
const std::string_view COMMANDS[] = {"\nseta t.a shadow ",
                                     "\nseta t.b ",
                                     ";seta T.A x;",
                                     "\nset t.nested.c_2 ",
                                     "\nbind g ",
                                     "\nbind       hw:g \"echo shadow-g\"\n",
                                     "\nteambind 1 g ",
                                     "\nteambind aliens G ",
                                     "\nunbind g\n",
                                     "\nunbind 2 g ",
                                     "\nunbindall\n",
                                     "// c\\\nseta t.a c ",
                                     "/* b\nseta t.b b\n*/ "};

const std::string_view SEPARATORS[] = {"\n", "\n", "\n", "\r\n", ";", " ; ", "\n\n"};
const std::string_view SETTING_KEYWORDS[] = {"seta", "seta", "set", "SETA", "Set", "sets", "setu"};
const std::string_view COMMENTS[] = {"// a comment",
                                     "//",
                                     "// continued \\\nseta t.a continued",
                                     "/* a block */",
                                     "/* over\nseta t.b hidden\nlines */",
                                     "/* open at the end"};

template <typename Element, size_t size>
const Element& Pick(std::mt19937& random, const Element (&elements)[size])
{
    return elements[random() % size];
}

bool OneIn(std::mt19937& random, unsigned n)
{
    return random() % n == 0;
}

std::string RandomValue(std::mt19937& random)
{
    std::string value;
    for (unsigned pieces = random() % 6; pieces > 0; pieces--) {
        const unsigned kind = random() % 4;
        value += kind == 0 ? Pick(random, WORDS) : kind == 1 ? Pick(random, COMMANDS) : Pick(random, MARKS);
    }
    return value;
}

// A value as a hand writes it: bare, quoted, with a quote left open, empty, or left out.
std::string HandValue(std::mt19937& random)
{
    switch (random() % 8) {
    case 0:
        return "";
    case 1:
        return " \"\"";
    case 2:
        return " \"" + RandomValue(random);
    case 3:
    case 4:
        return " \"" + RandomValue(random) + "\"";
    default:
        return " " + RandomValue(random);
    }
}

std::string KeyName(std::mt19937& random)
{
    return std::string(Pick(random, KEY_NAMES));
}

std::string SettingCommand(std::mt19937& random)
{
    const std::string& name = Pick(random, SETTING_NAMES);
    switch (random() % 10) {
    case 0:
        return std::string(Pick(random, COMMENTS));
    case 1:
        return OneIn(random, 2) ? "unbindall" : "bind g " + RandomValue(random);
    case 2:
    case 3:
    case 4:
    case 5:
        return LineFor({PlayersFile::SETTINGS, name}, RandomValue(random));
    default:
        return std::string(Pick(random, SETTING_KEYWORDS)) + " " + name + HandValue(random);
    }
}

std::string BindingCommand(std::mt19937& random)
{
    const std::string team(Pick(random, TEAM_NAMES));
    switch (random() % 12) {
    case 0:
        return std::string(Pick(random, COMMENTS));
    case 1:
        return OneIn(random, 2) ? "unbindall" : "UnbindAll";
    case 2:
        return (OneIn(random, 2) ? "unbind " : "unbind " + team + " ") + KeyName(random);
    case 3:
    case 4:
    case 5: {
        // The writer's lines name keys as KeyToString does.
        const Keyboard::Key key = Keyboard::StringToKey(KeyName(random));
        const std::string name = key.IsBindable() ? Keyboard::KeyToString(key) : "F6";
        return LineFor({PlayersFile::BINDINGS, name, static_cast<int>(random() % Keyboard::MAX_BIND_TEAMS)},
                       RandomValue(random));
    }
    case 6:
    case 7:
        return (OneIn(random, 3) ? "TeamBind " : "teambind ") + team + " " + KeyName(random) + HandValue(random);
    default:
        return (OneIn(random, 3) ? "BIND " : "bind ") + KeyName(random) + HandValue(random);
    }
}

// The writer's lines end with their line feed; a hand's get a separator of any kind.
void AppendCommand(std::string& text, std::string command, std::mt19937& random)
{
    text += command;
    if (!command.ends_with('\n')) {
        text += Pick(random, SEPARATORS);
    }
}

} // namespace

std::string RandomPlayersFile(std::mt19937& random, PlayersFile file)
{
    const bool settings = file == PlayersFile::SETTINGS;
    std::string text;
    if (OneIn(random, 2)) {
        text += settings ? "// generated, do not modify\n" : "// generated, do not modify\nunbindall\n";
    }
    for (unsigned commands = 1 + random() % 12; commands > 0; commands--) {
        AppendCommand(text, settings ? SettingCommand(random) : BindingCommand(random), random);
    }
    // Now and then the last command runs to the end of the text.
    if (OneIn(random, 4)) {
        text += settings ? SettingCommand(random) : BindingCommand(random);
    }
    return text;
}

PackageChanges::LinesPutBack RandomPutBack(std::mt19937& random, PlayersFile file,
                                           const PackageChanges::PlayersText& text)
{
    const bool settings = file == PlayersFile::SETTINGS;
    // As the record names its targets: settings in lower case, keys as KeyToString names them.
    const auto recordsTarget = [settings](Target target) {
        if (!settings) {
            target.name = Keyboard::KeyToString(Keyboard::StringToKey(target.name));
        }
        return target;
    };
    const auto line = [&](const Target& target) -> std::optional<std::string> {
        // An empty binding is no binding: the record keeps none.
        if (OneIn(random, 3)) {
            return std::nullopt;
        }
        const std::string value = RandomValue(random);
        return value.empty() && !settings ? std::nullopt : std::optional(LineFor(target, value));
    };
    PackageChanges::LinesPutBack putBack;
    for (const auto& [target, fileLine] : PackageChanges::LinesOf(text)) {
        if (!fileLine.expands && OneIn(random, 3)) {
            const Target named = recordsTarget(target);
            putBack.emplace_back(named, line(named));
        }
    }
    for (unsigned others = random() % 3; others > 0; others--) {
        Target target{file, std::string(Pick(random, OTHER_SETTING_NAMES))};
        if (!settings) {
            const Keyboard::Key key = Keyboard::StringToKey(KeyName(random));
            target = {file, Str::ToLower(key.IsBindable() ? Keyboard::KeyToString(key) : "F7"),
                      static_cast<int>(random() % Keyboard::MAX_BIND_TEAMS)};
        }
        if (!PackageChanges::LinesOf(text).contains(target)) {
            const Target named = recordsTarget(target);
            putBack.emplace_back(named, line(named));
        }
    }
    return putBack;
}

bool PlayersFilesRun::Compared(const Target& target)
{
    // A registered cvar may refuse a value, or change it, as no text tells.
    return target.file == PlayersFile::BINDINGS ||
           (!Cvar::IsEngineCvar(target.name) && target.name != "arg_all" && target.name != "arg_count");
}

std::set<std::string> PlayersFilesRun::NamesIn(std::string_view text)
{
    std::set<std::string> names;
    for (const std::string_view command : Cmd::SplitCommands(text)) {
        const Cmd::Args args(command);
        if (std::string name = Str::ToLower(args.Argv(1)); !name.empty() && Compared({PlayersFile::SETTINGS, name})) {
            names.insert(std::move(name));
        }
    }
    return names;
}

Values PlayersFilesRun::Run(PlayersFile file, std::string_view text, const std::set<std::string>& names)
{
    const std::string fileName = file == PlayersFile::SETTINGS ? "autogen.cfg" : "keybindings.cfg";
    fs.Home().Write("config/" + fileName, text);
    Keyboard::ClearAllBindings();
    for (const std::string& name : names) {
        if (Cvar::GetFlags(name)) {
            Cvar::SetValue(name, UNSET);
        }
    }
    {
        const Support::LogCapture log;
        StopVideo();
        Cmd::BufferPlayerCommands("exec -f " + fileName, false, Cmd::PlayerOrigin::PLAYERS_FILES);
        Cmd::ExecuteCommandBuffer();
        // Its start runs the binding commands that waited for it.
        StartVideo();
        Cmd::ExecuteCommandBuffer();
    }
    Values values;
    if (file == PlayersFile::SETTINGS) {
        for (const std::string& name : names) {
            if (std::string value = Cvar::GetValue(name); Cvar::GetFlags(name) && value != UNSET) {
                values.emplace(Target{file, name}, std::move(value));
            }
        }
        return values;
    }
    for (const auto& [key, state] : keys) {
        for (int team = Keyboard::BIND_TEAM_DEFAULT; team < Keyboard::MAX_BIND_TEAMS; team++) {
            if (state.binding[team]) {
                values.emplace(Target{file, Str::ToLower(Keyboard::KeyToString(key)), team}, *state.binding[team]);
            }
        }
    }
    return values;
}

bool PlayersFilesRun::ExpectReadAsRun(PlayersFile file, std::string_view text,
                                      const PackageChanges::LinesPutBack& putBack, bool onlyThroughPackages)
{
    const PackageChanges::PlayersText read = PackageChanges::ParsePlayersText(file, text);
    const std::string putBackText = PackageChanges::TextWithLinesPutBack(file, read, putBack, onlyThroughPackages);
    std::set<std::string> names = NamesIn(text);
    names.merge(NamesIn(putBackText));

    const Values run = Run(file, text, names);
    Values found;
    Values runWithoutExpansions = run;
    for (const auto& [target, line] : PackageChanges::LinesOf(read)) {
        if (line.expands) {
            runWithoutExpansions.erase(target);
        } else if (Compared(target)) {
            found.emplace(target, line.value.value_or("(none)"));
        }
    }
    EXPECT_EQ(found, runWithoutExpansions) << "what the reader finds in " << testing::PrintToString(text);

    Values expected = run;
    for (const auto& [target, line] : putBack) {
        const Target lower{target.file, Str::ToLower(target.name), target.team};
        expected.erase(lower);
        if (line && Compared(lower)) {
            // The line that LineFor gives holds one command, whose arguments from the name on are the value.
            const Cmd::Args args(*line);
            expected.emplace(lower, args.ConcatArgs(file == PlayersFile::BINDINGS && lower.team != 0 ? 3 : 2));
        }
    }
    const Values afterPutBack = Run(file, putBackText, names);
    EXPECT_EQ(afterPutBack, expected) << "with " << testing::PrintToString(putBack) << " put back "
                                      << (onlyThroughPackages ? "into a file that only packages brought, " : "")
                                      << "in " << testing::PrintToString(text) << " as "
                                      << testing::PrintToString(putBackText);
    return found == runWithoutExpansions && afterPutBack == expected;
}

} // namespace PlayersFiles
