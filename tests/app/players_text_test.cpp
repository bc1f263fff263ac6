// The player's files read as the start runs them: what each command leaves of each target, the text with targets put
// back, and, over random files, that the reading and the put-back agree with the run itself.
#include "app/players_text.h"

#include "app/players_files_run.h"
#include "core/command/internal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>

namespace {

using namespace PackageChanges;
using namespace std::literals;

Target Setting(std::string name)
{
    return {PlayersFile::SETTINGS, std::move(name)};
}

// Team 0 is the one a plain bind sets, so it is the default here; teams 1 to 3 are set by teambind
// alone.
Target Binding(std::string key, int team = 0)
{
    return {PlayersFile::BINDINGS, std::move(key), team};
}

// A line-feed value as the writer writes it, whose lines read as the player's settings.
const std::string SHADOW = LineFor(Setting("zz_shadow"), "x\nseta m_yaw 0.077\nseta cl_consoleKeys hw:F12");

// One target that still has a value once the whole file has run, with the last command that gave
// it.
struct Left {
    Target target;
    std::string command; // whole, as the file holds it
    std::string value;
    // True where the run would expand a cvar reference in the command. The value then stays as
    // written: "seta a $t.ref$" is expected with the value "$t.ref$", not with what the cvar
    // holds.
    bool expands = false;
};

// The list of what is left must be complete, since a target that the reader finds beyond it fails
// the case by the count.
struct ReadCase {
    std::string_view what;
    PlayersFile file;
    std::string text;
    std::vector<Left> left;
};

TEST(PlayersText, ReadsEachCommandWholeAsItsRunReadsItsArguments)
{
    // In the unbind case, "teambind 3 f5 d" is gone because the later "bind F5 e" clears teams 1
    // to 3, and "teambind 1 MOUSE1 n" goes with "unbind mouse1", which names no team. Both "bind
    // f6" and "bind f7 \"\"" have no value to set, yet f6 keeps "s" and f7 loses it: a bind
    // without an argument changes nothing, while one with an empty argument clears the key.
    const ReadCase cases[] = {
        {"a value with line feeds is one command",
         PlayersFile::SETTINGS,
         LineFor(Setting("m_yaw"), "0.03") + SHADOW,
         {{Setting("m_yaw"), "seta m_yaw 0.03\n", "0.03"},
          {Setting("zz_shadow"), SHADOW, "x\nseta m_yaw 0.077\nseta cl_consoleKeys hw:F12"}}},
        {"two commands on a line are two, each with its separator",
         PlayersFile::SETTINGS,
         "seta a 1; seta b 2\nseta a 3;",
         {{Setting("a"), "seta a 3;", "3"}, {Setting("b"), " seta b 2\n", "2"}}},
        {"comments: a line comment goes on past a backslash, a block comment over lines",
         PlayersFile::SETTINGS,
         "// note \\\nseta a hidden\n/* seta b x\nseta b y */ seta c 1\n",
         {{Setting("c"), "/* seta b x\nseta b y */ seta c 1\n", "1"}}},
        {"carriage returns are blanks, and a quote left open runs to the end",
         PlayersFile::SETTINGS,
         "seta a \"x y\"\r\nseta b \"open",
         {{Setting("a"), "seta a \"x y\"\r\n", "x y"}, {Setting("b"), "seta b \"open", "open"}}},
        // Only the commands that the engine's writer and the player's set and bind commands use are read. "m_yaw 2", a
        // cvar's own command, sets and saves m_yaw at a real start, whose read-back takes such an entry out as the
        // player's.
        {"the set commands in any case; a name alone sets the empty text; a name the registry refuses, a cvar's own "
         "command and a binding are not read",
         PlayersFile::SETTINGS,
         "SeT A 5\nseta e\nseta\nsets s 1\nsetu u 2 3\nseta t.bad-name 1\nm_yaw 2\nbind g x\n",
         {{Setting("a"), "SeT A 5\n", "5"},
          {Setting("e"), "seta e\n", ""},
          {Setting("s"), "sets s 1\n", "1"},
          {Setting("u"), "setu u 2 3\n", "2 3"}}},
        {"a command with a cvar reference is the player's; an escaped one or one in a block comment is none",
         PlayersFile::SETTINGS,
         "seta a $t.ref$\nseta b \\$x$\nseta c 1 /* $x$ */\n",
         {{Setting("a"), "seta a $t.ref$\n", "$t.ref$", true},
          {Setting("b"), "seta b \\$x$\n", "$x$"},
          {Setting("c"), "seta c 1 /* $x$ */\n", "1"}}},
        {"a binding with line feeds is one command",
         PlayersFile::BINDINGS,
         LineFor(Binding("hw:g"), "echo mine-g") + LineFor(Binding("hw:z"), "x\nbind g echo-shadow-g"),
         {{Binding("hw:g"), "bind       hw:g \"echo mine-g\"\n", "echo mine-g"},
          {Binding("hw:z"), "bind       hw:z \"x\\\nbind g echo-shadow-g\"\n", "x\nbind g echo-shadow-g"}}},
        {"teams by number or by the beginning of their names; keys as the writer names them",
         PlayersFile::BINDINGS,
         "teambind aliens g x\nteambind HUM F5 y\nteambind 03 MOUSE1 z\nteambind d \";\" w\nteambind 4 g no\n"
         "teambind x g no\nbind nokey no\nteambind 1 g\n",
         {{Binding("hw:g", 1), "teambind aliens g x\n", "x"},
          {Binding("f5", 2), "teambind HUM F5 y\n", "y"},
          {Binding("mouse1", 3), "teambind 03 MOUSE1 z\n", "z"},
          {Binding("hw:semicolon", 0), "teambind d \";\" w\n", "w"}}},
        {"unbind clears a team or all four, a bind clears the teams, an empty one all, unbindall all before it",
         PlayersFile::BINDINGS,
         "bind g a\nteambind 1 g b\nteambind 2 g c\nunbind 2 g\nteambind 3 f5 d\nbind F5 e\nbind MOUSE1 m\n"
         "teambind 1 MOUSE1 n\nunbind mouse1\nbind f6 s\nbind f6\nbind f7 s\nbind f7 \"\"\n",
         {{Binding("hw:g"), "bind g a\n", "a"},
          {Binding("hw:g", 1), "teambind 1 g b\n", "b"},
          {Binding("f5"), "bind F5 e\n", "e"},
          {Binding("f6"), "bind f6 s\n", "s"}}},
        {"unbindall",
         PlayersFile::BINDINGS,
         "bind g a\nteambind 1 f5 b\nUNBINDALL x\nbind f6 c",
         {{Binding("f6"), "bind f6 c", "c"}}},
    };
    for (const ReadCase& c : cases) {
        const PlayersText text = ParsePlayersText(c.file, c.text);
        std::map<Target, FileLine> expected;
        for (const Left& left : c.left) {
            expected.emplace(left.target, FileLine{left.command, left.value, left.expands});
        }
        // Equal counts, together with the lookup of each expected target below, make the two sets
        // equal, so a line read by mistake is caught as well as one that is missed.
        ASSERT_EQ(LinesOf(text).size(), expected.size()) << c.what;
        for (const auto& [target, line] : expected) {
            const std::optional<FileLine> found = FileLineOf(c.file, text, target);
            // This has to be an ASSERT, because the lines after it dereference the result.
            ASSERT_TRUE(found) << c.what << ": " << target.name;
            EXPECT_EQ(found->text, line.text) << c.what;
            EXPECT_EQ(found->value, line.value) << c.what;
            EXPECT_EQ(found->expands, line.expands) << c.what;
        }
    }
    // The record names keys as KeyToString does.
    EXPECT_TRUE(
        FileLineOf(PlayersFile::BINDINGS, ParsePlayersText(PlayersFile::BINDINGS, "bind f5 x\n"), Binding("F5")));
}

// The expected text is compared whole, so a case also pins what must stay untouched: comments,
// separators and commands for other targets. A target paired with no value is to end up without
// one.
struct PutBackCase {
    std::string_view what;
    PlayersFile file;
    std::string text;
    std::vector<std::pair<Target, std::optional<std::string>>> values; // put back, by value
    std::string expected;
    // When set, an unbindall is replaced by an unbind for what the file itself bound before it. In
    // the last case "unbindall" becomes "unbind hw:g", since g is the one key bound above it, and
    // bindings that the file never named survive the run.
    bool onlyThroughPackages = false;
};

// A target's last command is replaced in place and keeps its separator: "set M_YAW 0.5;" becomes
// "seta m_yaw 0.03;", so "seta b 3" still follows on the same line. Earlier commands for it may
// stay, because the last one wins.
TEST(PlayersText, PutsBackWholeCommandsAndAddsOnlyAfterOneThatEnded)
{
    // A setting that the file lacks goes in at the start ("seta c 4"), a binding at the end, where
    // no later unbind can clear it. Removing a bind must not bring back what it cleared for the
    // teams, so each removed bind of f5 leaves "unbind 1 f5", "unbind 2 f5" and "unbind 3 f5"; two
    // binds give six lines. For g of team 1, "teambind 1 g x" can stay because "unbind 1 g"
    // already undoes it, and just the later "teambind aliens g y;" is taken out.
    const PutBackCase cases[] = {
        {"nothing of a replaced value runs, and a setting with no line loses every command that sets it",
         PlayersFile::SETTINGS,
         "seta m_yaw 0.077\n" + SHADOW + "set M_YAW 0.5;seta b 3\n",
         {{Setting("m_yaw"), "0.03"}, {Setting("zz_shadow"), std::nullopt}, {Setting("c"), "4"}},
         "seta c 4\nseta m_yaw 0.077\nseta m_yaw 0.03;seta b 3\n"},
        {"a setting that no line is put back for goes",
         PlayersFile::SETTINGS,
         "seta a 1\nset A 2 // mine\nseta b 3",
         {{Setting("a"), std::nullopt}},
         "seta b 3"},
        {"a bind is put back as one that clears the teams too, a team's as one that touches that team alone",
         PlayersFile::BINDINGS,
         "unbindall\nbind g a\nteambind 1 g b\nteambind 0 f5 c;teambind 2 f5 d\n",
         {{Binding("hw:g"), "A"}, {Binding("hw:g", 1), "B"}, {Binding("F5"), "C"}},
         "unbindall\nbind       hw:g A\nteambind 1 hw:g B\nteambind 0 f5 C;teambind 2 f5 d\n"},
        {"without a value, what set it since it last had none goes, and what a bind does to the teams stays",
         PlayersFile::BINDINGS,
         "teambind 1 g x\nunbind 1 g\nteambind aliens g y;bind f5 a\nbind F5 b\n",
         {{Binding("hw:g", 1), std::nullopt}, {Binding("F5"), std::nullopt}},
         "teambind 1 g x\nunbind 1 g\nunbind 1 f5\nunbind 2 f5\nunbind 3 f5\nunbind 1 f5\nunbind 2 f5\nunbind 3 f5\n"},
        {"a binding that the file leaves without a value is added at the end, for its team alone",
         PlayersFile::BINDINGS,
         "bind g a\nteambind 1 f5 x\nunbind f5\n",
         {{Binding("F5", 1), "y"}, {Binding("hw:g", 2), "z"}},
         "bind g a\nteambind 1 f5 x\nunbind f5\nteambind 1 f5 y\nteambind 2 hw:g z\n"},
        {"a last command that the text does not end is ended as it is first: an open quote by a line feed",
         PlayersFile::BINDINGS,
         "bind g a\nbind f5 \"open",
         {{Binding("f5", 2), "x"}},
         "bind g a\nbind f5 \"open\nteambind 2 f5 x\n"},
        {"a line comment that a backslash continues by one more, which it pairs with",
         PlayersFile::BINDINGS,
         "bind g a\nunbind f5 // note \\",
         {{Binding("f5", 2), "x"}},
         "bind g a\nunbind f5 // note \\\\\nteambind 2 f5 x\n"},
        {"a bare backslash at the end too",
         PlayersFile::BINDINGS,
         "bind f5 a\\",
         {{Binding("f5", 2), "x"}},
         "bind f5 a\\\\\nteambind 2 f5 x\n"},
        {"an open block comment by its end",
         PlayersFile::BINDINGS,
         "bind f5 a /* open",
         {{Binding("f5", 2), "x"}},
         "bind f5 a /* open*/\nteambind 2 f5 x\n"},
        {"a file that only packages brought keeps the program's defaults, not its own bindings before the unbindall",
         PlayersFile::BINDINGS,
         "// generated\nbind g a\nunbindall\nbind f5 b\nteambind 1 f6 c\nbind f7 d\n",
         {{Binding("f6", 1), std::nullopt}, {Binding("F7"), std::nullopt}},
         "// generated\nbind g a\nunbind hw:g\nbind f5 b\nunbind 1 f7\nunbind 2 f7\nunbind 3 f7\n",
         true},
    };
    for (const PutBackCase& c : cases) {
        LinesPutBack putBack;
        for (const auto& [target, value] : c.values) {
            // The cases give bare values; the put-back takes complete lines, so each value is
            // quoted and escaped here as the writer would do it. No value stays an empty optional,
            // which asks for removal.
            putBack.emplace_back(target, value ? std::optional(LineFor(target, *value)) : std::nullopt);
        }
        EXPECT_EQ(TextWithLinesPutBack(c.file, ParsePlayersText(c.file, c.text), putBack, c.onlyThroughPackages),
                  c.expected)
            << c.what;
    }
}

TEST(PlayersText, GivesEachCommandAsALineOfItsOwnAndTellsAFileOfOnlyGivenCommands)
{
    // The second line of this value looks like a bind of f5, but it is text inside the quotes of
    // the bind of hw:z.
    const std::string shadow = LineFor(Binding("hw:z"), "x\nbind f5 y");
    const PlayersText text =
        ParsePlayersText(PlayersFile::BINDINGS, "// c\nunbindall\nbind g a;" + shadow + "bind f6 \"open");
    // A line has to stand alone wherever it is put, so the ";" that ended the command gives way to
    // a line feed. The shadow already ends with one and is unchanged, and the open quote of f6 is
    // written anew so that it cannot swallow what comes after it.
    EXPECT_EQ(WholeLine(Binding("hw:g"), *FileLineOf(PlayersFile::BINDINGS, text, Binding("hw:g"))), "bind g a\n");
    EXPECT_EQ(WholeLine(Binding("hw:z"), *FileLineOf(PlayersFile::BINDINGS, text, Binding("hw:z"))), shadow);
    EXPECT_EQ(WholeLine(Binding("f6"), *FileLineOf(PlayersFile::BINDINGS, text, Binding("f6"))),
              LineFor(Binding("f6"), "open"));

    // The comment and the unbindall are not in the list, and they do not count against the file.
    EXPECT_TRUE(HoldsOnly(text, {"bind g a;", shadow, "bind f6 \"open"}));
    // Commands are compared whole and with their separators. The bind of f5 is no command of this
    // file, so listing it does not cover the shadow, and "bind g a" with a line feed is not the
    // same as "bind g a" with a semicolon.
    EXPECT_FALSE(HoldsOnly(text, {"bind g a;", "bind f5 y\n", "bind f6 \"open"}));
    EXPECT_FALSE(HoldsOnly(text, {"bind g a\n", shadow, "bind f6 \"open"}));
}

// The predicate follows the expansion itself: a text names a cvar exactly when expanding it changes it, since a
// reference always goes, and what takes its place has its "$" escaped.
TEST(PlayersText, TellsACvarReferenceByTheRulesOfTheExpansion)
{
    // These are the characters that quoting, escapes, comments and references turn on, plus a few
    // plain ones. The "$" is there twice, so that it is drawn twice as often and pairs of it come
    // up in short texts.
    constexpr std::string_view BYTES = "\"\\$$;/*\n ab.";
    std::mt19937 random(55);
    for (int i = 0; i < 20000; i++) {
        std::string text;
        // Lengths run from 0 to 15, so the empty text is tried too.
        for (unsigned size = random() % 16; size > 0; size--) {
            text += BYTES[random() % BYTES.size()];
        }
        ASSERT_EQ(Cmd::HasCvarReference(text), Cmd::ExpandCvars(text, std::string::npos)->text != text)
            << testing::PrintToString(text);
    }
}

// A hand edit or a damaged file of the largest size that exec runs, of short commands, unbindalls, values over lines
// and a comment left open, is read and put back in time that grows with its size, far within the bound.
TEST(PlayersText, ReadsAndPutsBackAFileOfTheLargestSizeInTime)
{
    std::string text;
    // Each round adds 59 bytes, so the loop ends at 4194251, and the last command below brings the
    // text to 4194267, 37 bytes under 4 MiB.
    while (text.size() < (4 << 20) - 64) {
        text += "bind g a;unbindall;teambind 1 f5 \"x\\\ny\";/* c */seta t 1\n;;\n";
    }
    text += "bind f6 \"/* open";
    const auto start = std::chrono::steady_clock::now();
    const PlayersText read = ParsePlayersText(PlayersFile::BINDINGS, text);
    const LinesPutBack lines = {{Binding("f5", 1), std::nullopt}, {Binding("f7", 2), LineFor(Binding("f7", 2), "x")}};
    const std::string putBack = TextWithLinesPutBack(PlayersFile::BINDINGS, read, lines, true);
    EXPECT_FALSE(HoldsOnly(read, {}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    // The last unbindall leaves team 1's f5, set after it, and the f6 of the last command; the
    // settings between them are not read from a bindings file.
    EXPECT_EQ(LinesOf(read).size(), 2u);
    // In the last round the teambind of f5 is gone with its separator, the unbindall has become an
    // unbind of g, and the settings command and the empty commands stand as they were. The new
    // line for f7 comes after the ended f6.
    const std::string end = "unbind hw:g\n/* c */seta t 1\n;;\nbind f6 \"/* open\nteambind 2 f7 x\n";
    EXPECT_TRUE(putBack.ends_with(end)) << putBack.substr(putBack.size() - end.size());
}

// The parameter seeds the generator, so a failure can be repeated by running its seed alone.
class RandomPlayersFiles : public PlayersFiles::PlayersFilesRun, public testing::WithParamInterface<uint32_t> {};

// What the reader finds in random files equals what the start's run of them sets, and a put-back of random targets,
// run the same way, sets exactly what is put back and otherwise what the file's run sets.
TEST_P(RandomPlayersFiles, AreReadAsTheirRunSetsThemAndPutBackExactly)
{
    std::mt19937 random(GetParam());
    for (int i = 0; i < 100; i++) {
        // Kinds alternate, which gives each seed 50 files of settings and 50 of bindings.
        const PlayersFile file = i % 2 == 0 ? PlayersFile::SETTINGS : PlayersFile::BINDINGS;
        const std::string text = PlayersFiles::RandomPlayersFile(random, file);
        const PlayersText read = ParsePlayersText(file, text);
        // The put-back is drawn with the text already read at hand. The first file that fails ends
        // this seed's run, so one fault is not reported up to a hundred times.
        if (!ExpectReadAsRun(file, text, PlayersFiles::RandomPutBack(random, file, read), random() % 4 == 0)) {
            return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayersFiles, testing::Values(1u, 2u, 3u, 55u));

} // namespace
