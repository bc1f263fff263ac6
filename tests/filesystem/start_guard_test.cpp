// The start-up guard across starts: each start runs in a process of its own, as it does in the engine, over the same
// home path.

#include "filesystem/file_system_test.h"
#include "filesystem/game_paks.h"
#include "filesystem/pak_path.h"
#include "filesystem/raw_path.h"
#include "filesystem/start_guard.h"

#include "core/text/format.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace FS;
using testing::HasSubstr;
using testing::Not;

enum class Ending {
    REACHES_GAME, // the first frame is drawn
    DIES,         // ended, crashed, killed or stopped while hung, before the game
    DIES_LOADING, // the same, while it loads the packages
    WITHDRAWS,    // ended for a reason that no package caused
    LOSES_GAME,   // reached the game, then a package's script ended it
    ON_BROKEN,    // dies on a base package whose "x" is in `broken`, else reaches the game
    FALLS_BACK,   // gives up the base package within the run, as a failed map start does, then reaches the game
};

struct StartResult {
    std::string base; // the content of "x", which tells the version of the base package
    std::string log;
};

class StartGuardTest : public FileSystemTest {
protected:
    // A start as the engine makes it, up to its end.
    StartResult Start(Ending ending)
    {
        int output[2];
        EXPECT_EQ(pipe(output), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(output[0]);
            RefreshPaks();
            StartGuard::Begin();
            StartGuard::NoteBeforeLoad();
            if (ending == Ending::DIES_LOADING) {
                _exit(0);
            }
            FS_LoadBasePak();
            StartGuard::NoteChoice();
            if (ending == Ending::FALLS_BACK) {
                for (const std::string& path : FS_BasePaksThatCanBeGivenUp()) {
                    FS_GiveUpBasePak(path, "the server module did not start");
                }
                PakPath::ClearPaks();
                FS_LoadBasePak();
                ending = Ending::REACHES_GAME;
            }
            const std::string base = Read("x");
            if (ending == Ending::ON_BROKEN) {
                ending = broken.contains(base) ? Ending::DIES : Ending::REACHES_GAME;
            }
            if (ending == Ending::REACHES_GAME || ending == Ending::LOSES_GAME) {
                StartGuard::ReachGame();
            }
            if (ending == Ending::LOSES_GAME) {
                StartGuard::LoseGame();
            } else if (ending == Ending::WITHDRAWS) {
                StartGuard::Withdraw();
            }
            const std::string text = base + "\n" + log.Text();
            [[maybe_unused]] const ssize_t written = write(output[1], text.data(), text.size());
            _exit(0);
        }
        close(output[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t count; (count = read(output[0], buffer, sizeof(buffer))) > 0;) {
            text.append(buffer, count);
        }
        close(output[0]);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        const size_t end = text.find('\n');
        return {text.substr(0, end), text.substr(end + 1)};
    }

    std::string GuardFile() const
    {
        const std::string path = home.Path() + "/" + std::string(StartGuard::FILE_NAME);
        return RawPath::FileExists(path) ? home.Read(std::string(StartGuard::FILE_NAME)) : "(none)";
    }

    // Records name the package by its file name here.
    std::vector<std::string> Records() const
    {
        std::vector<std::string> records;
        const std::string text = GuardFile();
        for (size_t at = 0, end; (end = text.find('\n', at)) != text.npos; at = end + 1) {
            const std::string line = text.substr(at, end - at);
            if (!line.starts_with('#')) {
                records.push_back(line.substr(0, line.find(' ')) + " " + line.substr(line.rfind('/') + 1));
            }
        }
        return records;
    }

    // A newer download of the same name: another file.
    void Replace(const std::string& fileName, const std::string& content) { fs.AddPak(fileName, {{"x", content}}); }

    void Pretend(const std::string& path, std::chrono::hours later)
    {
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + later);
    }

    // Starts with Ending::ON_BROKEN until one reaches the game; returns what they ran on.
    std::vector<std::string> StartUntilInGame(int bound)
    {
        std::vector<std::string> bases;
        while (bases.size() < static_cast<size_t>(bound) && (bases.empty() || broken.contains(bases.back()))) {
            bases.push_back(Start(Ending::ON_BROKEN).base);
        }
        return bases;
    }

    // The versions 1 to `count` of the base package, the newest last; "x" holds "base <version>".
    void AddVersions(int count)
    {
        for (int version = 1; version <= count; version++) {
            fs.AddPak(Str::Format("vostrel_%d.hpk", version), {{"x", Str::Format("base %d", version)}});
        }
    }

    std::set<std::string> broken;
};

constexpr auto FALLBACK = "Not starting with pak '[^']*/pkg/vostrel_2.hpk': the last start with it did not reach the "
                          "game; falling back to '[^']*/pkg/vostrel_1.hpk'";
constexpr auto GIVEN_UP_FOR_GOOD = "Not starting with pak '[^']*/pkg/vostrel_2.hpk': a start with it did not reach "
                                   "the game. To try it again, replace or touch the file, or remove its line from "
                                   "'[^']*/startguard'";
constexpr auto GIVEN_BACK = "Trying pak '[^']*/pkg/vostrel_2.hpk' again: the last start did not reach the game "
                            "without it either";

TEST_F(StartGuardTest, APackageThatKeptTheStartFromTheGameIsGivenUpWhileTheSameFileIsThere)
{
    fs.AddPak("vostrel_1.hpk", {{"x", "base 1"}});
    fs.AddPak("vostrel_2.hpk", {{"x", "base 2"}});

    EXPECT_EQ(Start(Ending::DIES).base, "base 2");
    EXPECT_THAT(Records(), testing::ElementsAre("tried vostrel_2.hpk"));

    const StartResult blamed = Start(Ending::REACHES_GAME);
    EXPECT_EQ(blamed.base, "base 1");
    EXPECT_THAT(blamed.log, testing::ContainsRegex(FALLBACK));
    EXPECT_THAT(Records(), testing::ElementsAre("given-up vostrel_2.hpk"));

    const StartResult after = Start(Ending::DIES);
    EXPECT_EQ(after.base, "base 1") << "a start that fails now has nothing to do with the package given up";
    EXPECT_THAT(after.log, testing::ContainsRegex(GIVEN_UP_FOR_GOOD));
    EXPECT_THAT(Records(), testing::ElementsAre("given-up vostrel_2.hpk")) << "the lowest version is never noted";

    Replace("vostrel_2.hpk", "base 2, mended");
    const StartResult mended = Start(Ending::REACHES_GAME);
    EXPECT_EQ(mended.base, "base 2, mended");
    EXPECT_THAT(mended.log, Not(HasSubstr("Not starting")));
    EXPECT_THAT(Records(), testing::ElementsAre("proven vostrel_2.hpk"));

    const std::string proven = GuardFile();
    EXPECT_EQ(Start(Ending::DIES).base, "base 2, mended");
    EXPECT_EQ(GuardFile(), proven) << "a proven package is not noted again";
    EXPECT_EQ(Start(Ending::REACHES_GAME).base, "base 2, mended");
}

// What the start tries is noted before it loads anything, and what it chose replaces that once it is loaded: a version
// that does not load falls back within the start and is no suspect.
TEST_F(StartGuardTest, TheNoteFollowsTheChoiceFromBeforeTheLoad)
{
    fs.AddPak("vostrel_1.hpk", {{"x", "base 1"}});
    fs.AddPak("vostrel_2.hpk", {{"x", "base 2"}});
    const std::string base3 = fs.AddPak("vostrel_3.hpk", {{"x", "base 3"}});

    Start(Ending::DIES_LOADING);
    EXPECT_THAT(Records(), testing::ElementsAre("tried vostrel_3.hpk"));
    EXPECT_THAT(Start(Ending::DIES).log, testing::ContainsRegex("Not starting with pak '[^']*/pkg/vostrel_3.hpk'"));
    EXPECT_THAT(Records(), testing::ElementsAre("tried vostrel_2.hpk", "suspect vostrel_3.hpk"));

    // A base package that is not there falls back to the default one, which the note names before it loads.
    std::filesystem::remove(home.Path() + "/" + std::string(StartGuard::FILE_NAME));
    Set("fs_basepak", "absent");
    Start(Ending::DIES_LOADING);
    EXPECT_THAT(Records(), testing::ElementsAre("tried vostrel_3.hpk"));
    Set("fs_basepak", "vostrel");

    std::filesystem::remove(base3);
    std::filesystem::remove(home.Path() + "/" + std::string(StartGuard::FILE_NAME));
    fs.AddPak("vostrel_3.hpk", {{"x", "damaged"}, {"y", "damaged"}});
    const std::string whole = home.Read("pkg/vostrel_3.hpk");
    home.Write("pkg/vostrel_3.hpk", whole.substr(0, whole.size() / 2));
    EXPECT_EQ(Start(Ending::DIES).base, "base 2");
    EXPECT_THAT(Records(), testing::ElementsAre("tried vostrel_2.hpk"));
    EXPECT_THAT(
        Start(Ending::REACHES_GAME).log,
        testing::ContainsRegex("Not starting with pak '[^']*/pkg/vostrel_2.hpk': the last start with it did not "
                               "reach the game; falling back to '[^']*/pkg/vostrel_1.hpk'"));
}

// Failures that no package caused, then the fix: the newest package is blamed, found innocent, and not lost.
TEST_F(StartGuardTest, APackageWronglyBlamedIsGivenBackAndNotLostAfterTheFix)
{
    fs.AddPak("vostrel_1.hpk", {{"x", "base 1"}});
    fs.AddPak("vostrel_2.hpk", {{"x", "base 2"}});

    for (const auto& [base, records] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"base 2", {"tried vostrel_2.hpk"}},
             {"base 1", {"suspect vostrel_2.hpk"}},
             {"base 2", {"tried vostrel_2.hpk", "acquitted vostrel_2.hpk"}},
             {"base 1", {"acquitted vostrel_2.hpk", "suspect vostrel_2.hpk"}},
         }) {
        EXPECT_EQ(Start(Ending::DIES).base, base);
        EXPECT_THAT(Records(), testing::ElementsAreArray(records));
    }
    EXPECT_THAT(Start(Ending::DIES).log, testing::ContainsRegex(GIVEN_BACK));

    // Here the cause is mended, while the start runs without the package that it suspects.
    const StartResult fixed = Start(Ending::REACHES_GAME);
    EXPECT_EQ(fixed.base, "base 1");
    EXPECT_EQ(GuardFile(), "(none)") << "the acquitted package starts afresh";
    EXPECT_EQ(Start(Ending::REACHES_GAME).base, "base 2");
    EXPECT_THAT(Records(), testing::ElementsAre("proven vostrel_2.hpk"));
}

// Each broken version keeps a start from the game, and the suspects pile up until a start gets in below them all.
TEST_F(StartGuardTest, BrokenVersionsOneBelowTheOtherAreAllLeftOutByTheStartThatGetsIn)
{
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {1, {"base 2", "base 1"}},
        {2, {"base 3", "base 2", "base 1"}},
        {3, {"base 4", "base 3", "base 2", "base 1"}},
    };
    for (const auto& [count, bases] : cases) {
        SCOPED_TRACE(count);
        std::filesystem::remove_all(home.Path() + "/pkg");
        std::filesystem::remove(home.Path() + "/" + std::string(StartGuard::FILE_NAME));
        AddVersions(count + 1);
        broken.clear();
        for (int version = 2; version <= count + 1; version++) {
            broken.insert(Str::Format("base %d", version));
        }

        EXPECT_EQ(StartUntilInGame(10), bases);
        std::vector<std::string> givenUp;
        for (int version = count + 1; version >= 2; version--) {
            givenUp.push_back(Str::Format("given-up vostrel_%d.hpk", version));
        }
        EXPECT_THAT(Records(), testing::UnorderedElementsAreArray(givenUp));
        const StartResult after = Start(Ending::ON_BROKEN);
        EXPECT_EQ(after.base, "base 1");
        EXPECT_THAT(after.log, testing::ContainsRegex(GIVEN_UP_FOR_GOOD));
    }
}

// The start that leaves out two suspects names both, each with the version that takes its place.
TEST_F(StartGuardTest, TheStartThatLeavesOutEarlierSuspectsSaysSo)
{
    AddVersions(3);
    Start(Ending::DIES);
    Start(Ending::DIES);
    EXPECT_THAT(Records(), testing::ElementsAre("tried vostrel_2.hpk", "suspect vostrel_3.hpk"));
    const StartResult third = Start(Ending::DIES);
    EXPECT_EQ(third.base, "base 1");
    EXPECT_THAT(third.log,
                testing::ContainsRegex("Not starting with pak '[^']*/pkg/vostrel_3.hpk': the last start with "
                                       "it did not reach the game; falling back to '[^']*/pkg/vostrel_1.hpk'"));
    EXPECT_THAT(third.log, testing::ContainsRegex(FALLBACK));
    EXPECT_THAT(Records(), testing::ElementsAre("suspect vostrel_3.hpk", "suspect vostrel_2.hpk"));

    // Failed on the lowest versions too: neither was the cause.
    const StartResult fourth = Start(Ending::DIES);
    EXPECT_EQ(fourth.base, "base 3");
    EXPECT_THAT(fourth.log, testing::ContainsRegex(GIVEN_BACK));
    EXPECT_THAT(fourth.log, Not(HasSubstr("Not starting")));
    EXPECT_THAT(Records(),
                testing::ElementsAre("tried vostrel_3.hpk", "acquitted vostrel_3.hpk", "acquitted vostrel_2.hpk"));
}

// A failure that no package causes, however often it comes, then the fix: once the failure has come on the lowest
// versions, every package blamed for it is given back, and none is lost whenever the fix comes.
TEST_F(StartGuardTest, AFailureThatNoPackageCausesCostsNothingForGoodOnceItCameWithoutThem)
{
    AddVersions(3);
    for (int failures = 3; failures <= 8; failures++) {
        SCOPED_TRACE(failures);
        std::filesystem::remove(home.Path() + "/" + std::string(StartGuard::FILE_NAME));
        for (int i = 0; i < failures; i++) {
            Start(Ending::DIES);
        }
        Start(Ending::REACHES_GAME);
        for (const std::string& record : Records()) {
            EXPECT_THAT(record, testing::StartsWith("proven")) << GuardFile();
        }
        EXPECT_EQ(Start(Ending::REACHES_GAME).base, "base 3");
    }
}

// Once a package is acquitted, a further failure is laid at the door of another one, however old.
TEST_F(StartGuardTest, TheNewestPackageIsBlamedAndAnAcquittedOneLast)
{
    fs.AddPak("vostrel_1.hpk", {{"x", "base 1"}});
    const std::string base2 = fs.AddPak("vostrel_2.hpk", {{"x", "base 2"}});
    fs.AddPak("mod_1.hpk", {{"y", "mod 1"}});
    fs.AddPak("mod_2.hpk", {{"y", "mod 2"}});
    Pretend(base2, std::chrono::hours(1));

    EXPECT_EQ(Start(Ending::DIES).base, "base 2");
    EXPECT_THAT(Start(Ending::DIES).log, testing::ContainsRegex(FALLBACK));

    // The extra package comes in with the acquitted base package, and the next failure is its.
    Set("fs_extrapaks", "mod");
    const StartResult third = Start(Ending::DIES);
    EXPECT_EQ(third.base, "base 2");
    EXPECT_THAT(third.log, testing::ContainsRegex(GIVEN_BACK));
    EXPECT_THAT(Records(), testing::ElementsAre("tried mod_2.hpk", "tried vostrel_2.hpk", "acquitted vostrel_2.hpk"));
    const StartResult fourth = Start(Ending::REACHES_GAME);
    EXPECT_EQ(fourth.base, "base 2");
    EXPECT_THAT(fourth.log,
                testing::ContainsRegex("Not starting with pak '[^']*/pkg/mod_2.hpk': the last start with it "
                                       "did not reach the game; falling back to '[^']*/pkg/mod_1.hpk'"));
    EXPECT_THAT(Records(), testing::UnorderedElementsAre("proven vostrel_2.hpk", "given-up mod_2.hpk"));
}

// A package's script that ends the run after the game takes back what the start proved: the next start judges the
// note as if the game had never been reached.
TEST_F(StartGuardTest, AStartThatLosesTheGameLeavesItsNoteAgain)
{
    AddVersions(3);
    const StartResult lost = Start(Ending::LOSES_GAME);
    EXPECT_EQ(lost.base, "base 3");
    EXPECT_THAT(Records(), testing::ElementsAre("tried vostrel_3.hpk"));

    EXPECT_EQ(Start(Ending::LOSES_GAME).base, "base 2");
    EXPECT_THAT(Records(), testing::ElementsAre("tried vostrel_2.hpk", "suspect vostrel_3.hpk"));
    EXPECT_EQ(Start(Ending::REACHES_GAME).base, "base 1");
    EXPECT_THAT(Records(), testing::UnorderedElementsAre("given-up vostrel_3.hpk", "given-up vostrel_2.hpk"));

    // What earlier starts proved stays proven.
    std::filesystem::remove(home.Path() + "/" + std::string(StartGuard::FILE_NAME));
    Start(Ending::REACHES_GAME);
    const std::string proven = GuardFile();
    Start(Ending::LOSES_GAME);
    EXPECT_EQ(GuardFile(), proven);
}

// A package that the start gave up within the run did not get it into the game: it is not proven, and the next start
// tries it again.
TEST_F(StartGuardTest, APackageGivenUpWithinTheRunIsNotProven)
{
    AddVersions(3);
    EXPECT_EQ(Start(Ending::FALLS_BACK).base, "base 2");
    EXPECT_EQ(GuardFile(), "(none)");
    EXPECT_EQ(Start(Ending::DIES).base, "base 3");
    EXPECT_THAT(Records(), testing::ElementsAre("tried vostrel_3.hpk"));
}

// The base package breaks the start, and a newer extra package is blamed first: the start that fails without the
// extra package acquits it, and it is not lost when the base package is found out.
TEST_F(StartGuardTest, AnInnocentExtraPackageBlamedFirstIsGivenBack)
{
    fs.AddPak("vostrel_1.hpk", {{"x", "base 1"}});
    fs.AddPak("vostrel_2.hpk", {{"x", "base 2"}});
    fs.AddPak("mod_1.hpk", {{"y", "mod 1"}});
    Pretend(fs.AddPak("mod_2.hpk", {{"y", "mod 2"}}), std::chrono::hours(1));
    Set("fs_extrapaks", "mod");
    broken = {"base 2"};

    EXPECT_EQ(StartUntilInGame(10), (std::vector<std::string>{"base 2", "base 2", "base 1"}));
    EXPECT_THAT(Records(), testing::UnorderedElementsAre("proven mod_2.hpk", "given-up vostrel_2.hpk"));
    EXPECT_EQ(Start(Ending::ON_BROKEN).base, "base 1");
}

TEST_F(StartGuardTest, AWithdrawnStartLeavesTheFileAsItFoundIt)
{
    fs.AddPak("vostrel_1.hpk", {{"x", "base 1"}});
    fs.AddPak("vostrel_2.hpk", {{"x", "base 2"}});

    EXPECT_EQ(Start(Ending::WITHDRAWS).base, "base 2");
    EXPECT_EQ(GuardFile(), "(none)");

    Start(Ending::DIES);
    const std::string note = GuardFile();
    const StartResult withdrawn = Start(Ending::WITHDRAWS);
    EXPECT_EQ(withdrawn.base, "base 1") << "the choice was made before the start knew that it would not get through";
    EXPECT_EQ(GuardFile(), note);
    EXPECT_EQ(Start(Ending::REACHES_GAME).base, "base 1") << "the note is judged as if the withdrawn start never ran";
    EXPECT_THAT(Records(), testing::ElementsAre("given-up vostrel_2.hpk"));
}

TEST_F(StartGuardTest, AnOrdinaryStartWritesNothingAndADamagedFileIsReadAround)
{
    fs.AddPak("vostrel_1.hpk", {{"x", "base 1"}});
    Start(Ending::DIES);
    EXPECT_EQ(GuardFile(), "(none)") << "a package without a lower version cannot be given up";

    fs.AddPak("vostrel_2.hpk", {{"x", "base 2"}});
    Start(Ending::DIES);
    Start(Ending::REACHES_GAME);
    const std::string file = GuardFile();
    const std::string record = file.substr(file.find("given-up"));
    home.Write(std::string(StartGuard::FILE_NAME),
               std::string("\xff\x01 binary\nproven x 1 /p\ngiven-up 1\nunknown 1 2 /q\n\n") + record +
                   record.substr(0, record.size() / 2));

    const StartResult damaged = Start(Ending::REACHES_GAME);
    EXPECT_EQ(damaged.base, "base 1");
    EXPECT_THAT(damaged.log, testing::ContainsRegex(GIVEN_UP_FOR_GOOD));
    EXPECT_EQ(GuardFile(), file) << "what is not a record is gone once the file is written";
}

TEST_F(StartGuardTest, AStartThatCannotWriteItsNoteRunsUnguarded)
{
    fs.AddPak("vostrel_1.hpk", {{"x", "base 1"}});
    fs.AddPak("vostrel_2.hpk", {{"x", "base 2"}});
    StartResult full;
    {
        const FileSizeLimit fullDisk(0);
        full = Start(Ending::DIES);
    }
    EXPECT_EQ(full.base, "base 2");
    EXPECT_THAT(full.log,
                testing::ContainsRegex("Could not write '[^']*/startguard': [^;]+; this start is not guarded"));
    EXPECT_EQ(GuardFile(), "(none)");
    EXPECT_EQ(Start(Ending::REACHES_GAME).base, "base 2");
}

} // namespace
