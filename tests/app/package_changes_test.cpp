// The record of what downloaded packages changed: which changes enter it, which take them out, and its text.
#include "app/package_changes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace PackageChanges;

const std::string PACKAGE = "/home/p/pkg/mod_1.hpk";
const std::string OTHER = "/home/p/pkg/other_2.hpk";

Target Setting(std::string name)
{
    return {PlayersFile::SETTINGS, std::move(name)};
}

Target Binding(std::string key, int team = 0)
{
    return {PlayersFile::BINDINGS, std::move(key), team};
}

// One step of a run, as the keeper feeds the record.
struct Step {
    enum Kind { PACKAGE_SETS, OTHER_PACKAGE_SETS, PLAYER_SETS, FILES_READ_BACK, FILES_RAN } kind;
    Target target;
    std::optional<std::string> before;
    bool fileExisted = true;
};

struct Case {
    std::string name;
    std::vector<Step> steps;
    // Per target: the package and what the player had, as the record holds them at the end.
    std::map<Target, std::pair<std::string, std::optional<std::string>>> expected;
    bool bindingsOnlyThroughPackages = false;
};

// The file's saved state is not consulted by the record, only what each step tells it.
void Feed(Record& record, const std::vector<Step>& steps)
{
    bool filesRan = true;
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::PACKAGE_SETS:
        case Step::OTHER_PACKAGE_SETS:
            EXPECT_TRUE(record.PackageChanged(step.target, step.kind == Step::PACKAGE_SETS ? PACKAGE : OTHER,
                                              Changer::MODULE, step.before, std::nullopt, step.fileExisted, !filesRan));
            break;
        case Step::PLAYER_SETS:
            record.OthersChanged(step.target, false);
            break;
        case Step::FILES_READ_BACK:
            filesRan = false;
            record.OthersChanged(step.target, true);
            break;
        case Step::FILES_RAN:
            filesRan = true;
            record.PlayersFileRan(step.target.file);
            break;
        }
    }
}

class RecordCase : public testing::TestWithParam<Case> {};

TEST_P(RecordCase, HoldsWhatThePlayerHadBeforeEachPackagesChange)
{
    Record record;
    Feed(record, GetParam().steps);
    std::map<Target, std::pair<std::string, std::optional<std::string>>> held;
    for (const auto& [target, entry] : record.Entries()) {
        held.emplace(target, std::pair(entry.package, entry.before));
    }
    EXPECT_EQ(held, GetParam().expected);
    EXPECT_EQ(record.OnlyThroughPackages(PlayersFile::BINDINGS), GetParam().bindingsOnlyThroughPackages);

    // And the same after its text is read back.
    const Record read = Record::Parse(record.Text());
    EXPECT_EQ(read.Entries(), record.Entries());
    EXPECT_EQ(read.OnlyThroughPackages(PlayersFile::BINDINGS), GetParam().bindingsOnlyThroughPackages);
}

using S = Step;

INSTANTIATE_TEST_SUITE_P(
    Changes, RecordCase,
    testing::Values(
        Case{"PackageSets",
             {{S::PACKAGE_SETS, Setting("sensitivity"), "7"}},
             {{Setting("sensitivity"), {PACKAGE, "7"}}}},
        Case{"PackageCreates",
             {{S::PACKAGE_SETS, Setting("mymod_x"), std::nullopt}},
             {{Setting("mymod_x"), {PACKAGE, std::nullopt}}}},
        Case{"PlayerSetsAfter",
             {{S::PACKAGE_SETS, Setting("sensitivity"), "7"}, {S::PLAYER_SETS, Setting("sensitivity"), "9"}},
             {}},
        Case{"PlayerSetsAnotherSetting",
             {{S::PACKAGE_SETS, Setting("sensitivity"), "7"}, {S::PLAYER_SETS, Setting("name"), "me"}},
             {{Setting("sensitivity"), {PACKAGE, "7"}}}},
        Case{"SecondChangeKeepsWhatThePlayerHad",
             {{S::PACKAGE_SETS, Setting("rate"), "25000"}, {S::PACKAGE_SETS, Setting("rate"), "1000"}},
             {{Setting("rate"), {PACKAGE, "25000"}}}},
        Case{"AnotherPackageTakesTheEntry",
             {{S::PACKAGE_SETS, Setting("rate"), "25000"}, {S::OTHER_PACKAGE_SETS, Setting("rate"), "1000"}},
             {{Setting("rate"), {OTHER, "25000"}}}},
        // A module's unbindall, key by key, and its bind of F8 after it.
        Case{"UnbindallThenBind",
             {{S::PACKAGE_SETS, Binding("w"), "+forward"},
              {S::PACKAGE_SETS, Binding("w", 2), "+sprint"},
              {S::PACKAGE_SETS, Binding("F8"), std::nullopt},
              {S::PACKAGE_SETS, Binding("F8"), std::nullopt}},
             {{Binding("w"), {PACKAGE, "+forward"}},
              {Binding("w", 2), {PACKAGE, "+sprint"}},
              {Binding("F8"), {PACKAGE, std::nullopt}}}},
        Case{"PlayerRebindsOneKey",
             {{S::PACKAGE_SETS, Binding("w"), "+forward"},
              {S::PACKAGE_SETS, Binding("a"), "+moveleft"},
              {S::PLAYER_SETS, Binding("a"), std::nullopt}},
             {{Binding("w"), {PACKAGE, "+forward"}}}},
        Case{"AbsentFile",
             {{S::PACKAGE_SETS, Binding("F8"), std::nullopt, false}},
             {{Binding("F8"), {PACKAGE, std::nullopt}}},
             true},
        Case{"AbsentFileThePlayerChangedBefore",
             {{S::PLAYER_SETS, Binding("F9"), std::nullopt}, {S::PACKAGE_SETS, Binding("F8"), std::nullopt, false}},
             {{Binding("F8"), {PACKAGE, std::nullopt}}}},
        Case{"AbsentFileThePlayerChangedSince",
             {{S::PACKAGE_SETS, Binding("F8"), std::nullopt, false}, {S::PLAYER_SETS, Binding("F9"), std::nullopt}},
             {{Binding("F8"), {PACKAGE, std::nullopt}}}},
        // The start reads the player's files back after the package's default.cfg: an entry made before them goes
        // when the file puts its own line back, and one that an earlier start made stays.
        Case{"FilePutsBackWhatDefaultsChanged",
             {{S::FILES_READ_BACK, Binding("x"), std::nullopt},
              {S::PACKAGE_SETS, Binding("w"), std::nullopt},
              {S::FILES_READ_BACK, Binding("w"), std::nullopt},
              {S::FILES_RAN, Binding(""), std::nullopt}},
             {}},
        Case{"FileReadBackKeepsEarlierStartsEntry",
             {{S::PACKAGE_SETS, Binding("F8"), "screenshot", false},
              {S::FILES_READ_BACK, Binding("F8"), std::nullopt},
              {S::FILES_RAN, Binding(""), std::nullopt}},
             {{Binding("F8"), {PACKAGE, "screenshot"}}},
             true},
        // The settings are read back before the bindings, which wait for the window.
        Case{"BindingsReadBackAfterTheSettings",
             {{S::FILES_READ_BACK, Binding("x"), std::nullopt},
              {S::PACKAGE_SETS, Binding("w"), std::nullopt},
              {S::PACKAGE_SETS, Setting("rate"), std::nullopt},
              {S::FILES_RAN, Setting(""), std::nullopt},
              {S::FILES_READ_BACK, Binding("w"), std::nullopt},
              {S::FILES_READ_BACK, Setting("rate"), std::nullopt},
              {S::FILES_RAN, Binding(""), std::nullopt}},
             {{Setting("rate"), {PACKAGE, std::nullopt}}}},
        Case{"DefaultsThatNoFileOverrides",
             {{S::FILES_READ_BACK, Binding("x"), std::nullopt},
              {S::PACKAGE_SETS, Setting("common.framerate.max"), std::nullopt},
              {S::FILES_RAN, Setting(""), std::nullopt},
              {S::FILES_READ_BACK, Setting("common.framerate.max"), std::nullopt}},
             {{Setting("common.framerate.max"), {PACKAGE, std::nullopt}}}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Record, TakesOutWhatItIsAskedForAndKeepsTheRest)
{
    Record record;
    record.PackageChanged(Setting("rate"), PACKAGE, Changer::SCRIPT, "25000", std::nullopt, true, false);
    record.PackageChanged(Binding("F8"), OTHER, Changer::MODULE, std::nullopt, std::nullopt, true, false);
    const auto taken = record.Take([](const Target&, const Entry& entry) { return entry.package == PACKAGE; });
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].first, Setting("rate"));
    EXPECT_EQ(taken[0].second.before, "25000");
    EXPECT_EQ(taken[0].second.changer, Changer::SCRIPT);
    EXPECT_EQ(record.Entries().size(), 1u);
    EXPECT_FALSE(record.HasEntries(PlayersFile::SETTINGS));
    EXPECT_TRUE(record.AllEntries(PlayersFile::BINDINGS, [](const Entry& entry) { return entry.package == OTHER; }));
}

TEST(Record, KeepsTheLineEachPackageLeftWhenTheFileIsWritten)
{
    Record record;
    record.PackageChanged(Binding("F8"), PACKAGE, Changer::MODULE, std::nullopt, std::nullopt, true, false);
    record.PackageChanged(Binding("w"), PACKAGE, Changer::MODULE, "+forward", std::nullopt, true, false);
    record.PackageChanged(Setting("rate"), PACKAGE, Changer::SCRIPT, "25000", std::nullopt, true, false);
    EXPECT_EQ(record.Entries().at(Binding("F8")).left, Left::UNKNOWN);

    record.Written(PlayersFile::BINDINGS, [](const Target& target) -> std::optional<std::string> {
        return target.name == "F8" ? std::optional<std::string>("bind       F8 \"set x 1\"\n") : std::nullopt;
    });
    const Record read = Record::Parse(record.Text());
    EXPECT_EQ(read.Entries().at(Binding("F8")).left, Left::LINE);
    EXPECT_EQ(read.Entries().at(Binding("F8")).leftLine, "bind       F8 \"set x 1\"\n");
    EXPECT_EQ(read.Entries().at(Binding("w")).left, Left::NOTHING);
    EXPECT_EQ(read.Entries().at(Setting("rate")).left, Left::UNKNOWN);

    // A later change of the package's keeps what it left in the file until the file is written again, so that a
    // default.cfg that sets the same line at each start cannot hide the player's hand edit of it.
    record.PackageChanged(Binding("F8"), PACKAGE, Changer::MODULE, "ignored", std::nullopt, true, false);
    EXPECT_EQ(record.Entries().at(Binding("F8")).left, Left::LINE);
    EXPECT_EQ(record.Entries().at(Binding("F8")).before, std::nullopt);
}

// Before a write of the file, an entry whose line the write changes becomes unknown, and the others keep theirs: a
// record written then holds, whichever write a kill cuts short, no line that the file does not have.
TEST(Record, ALineThatTheWriteChangesIsUnknownUntilWritten)
{
    Record record;
    const std::string line = "bind       F8 one\n";
    record.PackageChanged(Binding("F8"), PACKAGE, Changer::MODULE, std::nullopt, line, true, false);
    record.PackageChanged(Binding("F9"), PACKAGE, Changer::MODULE, std::nullopt, std::nullopt, true, false);
    const auto lineOf = [&](const Target& target) -> std::optional<std::string> {
        return target.name == "F8" ? std::optional(line) : std::nullopt;
    };
    record.Written(PlayersFile::BINDINGS, lineOf);
    EXPECT_FALSE(record.Unsettle(PlayersFile::BINDINGS, lineOf));
    EXPECT_FALSE(record.Unsettle(PlayersFile::SETTINGS, lineOf));

    EXPECT_TRUE(record.Unsettle(PlayersFile::BINDINGS, [](const Target& target) -> std::optional<std::string> {
        return target.name == "F9" ? std::optional<std::string>("bind       F9 two\n") : std::nullopt;
    }));
    const Record read = Record::Parse(record.Text());
    EXPECT_EQ(read.Entries().at(Binding("F8")).left, Left::UNKNOWN);
    EXPECT_EQ(read.Entries().at(Binding("F9")).left, Left::UNKNOWN);

    // What the writes take out stays in the record written before them, as it was.
    Record after = record;
    after.OthersChanged(Binding("F8"), false);
    const Record before = Record::WithTakenOut(after, Record::Parse(record.Text()));
    EXPECT_EQ(before.Entries(), read.Entries());
    EXPECT_EQ(Record::WithTakenOut(after, after).Entries(), after.Entries());
}

TEST(Record, TextKeepsAnyBytesOfNamesAndValues)
{
    const std::string odd = std::string("a b\n%25\"$;\\\x01\x7f\xe2\x82\xac", 15);
    Record record;
    record.PackageChanged(Setting(odd), "/home/with blanks/pkg/x_1.hpk", Changer::SCRIPT, odd, std::nullopt, true,
                          false);
    record.PackageChanged(Setting("empty"), PACKAGE, Changer::SCRIPT, "", std::nullopt, false, false);
    const Record read = Record::Parse(record.Text());
    EXPECT_EQ(read.Entries(), record.Entries());
    EXPECT_EQ(read.Entries().at(Setting("empty")).before, "");
    for (const char c : record.Text()) {
        EXPECT_NE(c, '\r');
    }
}

TEST(Record, SkipsLinesThatAreNoEntries)
{
    Record record;
    record.PackageChanged(Setting("rate"), PACKAGE, Changer::SCRIPT, "25000", std::nullopt, true, false);
    const std::string good = record.Text();
    const std::string text = good +
                             "setting 0 name /p/pkg/x_1.hpk script existed =me\n"     // a field short
                             "setting x name /p/pkg/x_1.hpk script existed =me ?\n"   // no team
                             "binding 0 F8 /p/pkg/x_1.hpk player existed - ?\n"       // no such changer
                             "binding 0 F8 /p/pkg/x_1.hpk module maybe - ?\n"         // neither existed nor absent
                             "binding 0 F8 /p/pkg/x_1.hpk module existed =%4 ?\n"     // a broken escape
                             "binding 0 F8 /p/pkg/x_1.hpk module existed - ? extra\n" // a field too many
                             "setting 0 rate /p/pkg/x_1.hpk script existed =1 ?\n"    // a second entry of one target
                             "only-through-packages nothing\n";
    const Record read = Record::Parse(text);
    EXPECT_EQ(read.Entries(), record.Entries());
    EXPECT_FALSE(read.OnlyThroughPackages(PlayersFile::SETTINGS));
}

Target Numbered(PlayersFile file, size_t number)
{
    return {file, "t" + std::to_string(number)};
}

// Each package has a room of its own, of each file, which holds its saved changes; past it, or past the rooms, nothing
// that it changes is recorded, and the keeper does not save it. What the engine wrote reads back whole.
TEST(Record, EachPackageHasARoomOfItsOwn)
{
    Record record;
    for (size_t i = 0; i < ROOM_ENTRIES; i++) {
        ASSERT_TRUE(record.PackageChanged(Numbered(PlayersFile::SETTINGS, i), PACKAGE, Changer::SCRIPT, "1",
                                          "seta t 2\n", true, false));
    }
    EXPECT_FALSE(
        record.PackageChanged(Setting("cl_consolekeys"), PACKAGE, Changer::SCRIPT, "hw:`", std::nullopt, true, false));
    // Its own entries may still change, and its bindings have their own part of the room.
    EXPECT_TRUE(record.PackageChanged(Numbered(PlayersFile::SETTINGS, 0), PACKAGE, Changer::SCRIPT, "1", "seta t 3\n",
                                      true, false));
    EXPECT_TRUE(record.PackageChanged(Binding("F5"), PACKAGE, Changer::SCRIPT, "echo mine", std::nullopt, true, false));
    // Another package's room is its own, and a takeover counts in the taker's room: the first package's full one
    // takes nothing of the other's.
    EXPECT_TRUE(
        record.PackageChanged(Setting("cl_consolekeys"), OTHER, Changer::SCRIPT, "hw:`", std::nullopt, true, false));
    EXPECT_FALSE(
        record.PackageChanged(Setting("cl_consolekeys"), PACKAGE, Changer::SCRIPT, "x", std::nullopt, true, false));
    EXPECT_EQ(record.Entries().at(Setting("cl_consolekeys")).package, OTHER);
    EXPECT_TRUE(record.PackageChanged(Numbered(PlayersFile::SETTINGS, 1), OTHER, Changer::SCRIPT, "2", std::nullopt,
                                      true, false));
    EXPECT_EQ(record.Count(PACKAGE, PlayersFile::SETTINGS), ROOM_ENTRIES - 1);
    EXPECT_EQ(record.Count(OTHER, PlayersFile::SETTINGS), 2u);
    EXPECT_EQ(Record::Parse(record.Text()).Entries(), record.Entries());

    // A package beyond the rooms saves nothing.
    for (size_t room = 2; room < MAX_ROOMS; room++) {
        ASSERT_TRUE(record.PackageChanged(Binding("F" + std::to_string(room)), "p" + std::to_string(room),
                                          Changer::MODULE, std::nullopt, std::nullopt, true, false));
    }
    EXPECT_FALSE(
        record.PackageChanged(Binding("F12"), "late", Changer::MODULE, std::nullopt, std::nullopt, true, false));
    EXPECT_EQ(Record::Parse(record.Text()).Entries(), record.Entries());
}

TEST(Record, ARoomsBytesHoldTheLinesThatItsChangesMake)
{
    Record record;
    const std::string value(ROOM_BYTES / 4, 'v');
    size_t recorded = 0;
    while (record.PackageChanged(Setting("l" + std::to_string(recorded)), PACKAGE, Changer::SCRIPT, value,
                                 "seta x " + value + "\n", true, false)) {
        recorded++;
    }
    EXPECT_EQ(recorded, 1u); // its value and its line take half the room each time
    EXPECT_LE(record.Bytes(PACKAGE, PlayersFile::SETTINGS), ROOM_BYTES);
    // A change to a larger line of an entry that it holds has no room either.
    EXPECT_FALSE(
        record.PackageChanged(Setting("l0"), PACKAGE, Changer::SCRIPT, "", value + value + value, true, false));
    EXPECT_TRUE(record.PackageChanged(Setting("l0"), PACKAGE, Changer::SCRIPT, "", "seta l0 1\n", true, false));
    // Once written, the room holds the line the file has.
    record.Written(PlayersFile::SETTINGS, [](const Target&) { return std::optional<std::string>("seta l0 1\n"); });
    EXPECT_LT(record.Bytes(PACKAGE, PlayersFile::SETTINGS), ROOM_BYTES / 2);
}

} // namespace
