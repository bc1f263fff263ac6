// Whose the engine's corrections of a value are, and whether they are saved: as the corrected value's own setter's,
// past the boundary of the player's files, where a package's script saves nothing more.
#include "core/command/command.h"
#include "core/cvar/cvar.h"
#include "core/cvar/legacy_cvar.h"
#include "core/cvar/rights.h"

#include <gmock/gmock.h>

#include <algorithm>

using testing::ElementsAre;
using testing::IsEmpty;

namespace Cmd {
void PrintTo(const CommandOwner& owner, std::ostream* out)
{
    *out << DescribeOwner(owner);
}
} // namespace Cmd

namespace {

const Cmd::CommandOwner PLAYER{.player = true};
const Cmd::CommandOwner SERVER{.server = true};

Cmd::CommandOwner DownloadedPackage()
{
    return {.package = true, .downloaded = Cmd::SourceOfDownloadedPackage("vostrel_99.hpk")};
}

struct Told {
    std::string name;
    Cmd::CommandOwner setter;
    std::optional<std::string> previouslySaved;
    bool operator==(const Told&) const = default;
    friend void PrintTo(const Told& told, std::ostream* out)
    {
        *out << told.name << " by " << Cmd::DescribeOwner(told.setter) << " over "
             << told.previouslySaved.value_or("nothing");
    }
};
std::vector<Told> told;

struct SavedEntry {
    std::string line;
    Cmd::CommandOwner setter;
    bool operator==(const SavedEntry&) const = default;
    friend void PrintTo(const SavedEntry& entry, std::ostream* out)
    {
        *out << entry.line << " by " << Cmd::DescribeOwner(entry.setter);
    }
};

std::optional<SavedEntry> Saved(std::string_view name)
{
    for (const Cvar::ArchivedCvar& entry : Cvar::ArchiveEntries()) {
        if (Str::IsIEqual(entry.name, name)) {
            return SavedEntry{entry.line, entry.setter};
        }
    }
    return std::nullopt;
}

// The process's start: what a package's default.cfg sets, the boundary, what the player's files set; then the package
// changes more, which holds for this run only.
class Corrections : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* name : {"t_shadows", "t_scissors", "t_swap", "t_clients", "t_swapOverPlayers", "t_players"}) {
            Cvar_Get(name, "1", Cvar::ARCHIVE);
        }
        Cvar_Get("t_latched", "1", Cvar::ARCHIVE | Cvar::LEGACY_LATCH);
        Cmd::ExecuteOwnedCommand("seta t_shadows 99", DownloadedPackage());
        Cmd::ExecuteOwnedCommand("seta t_scissors 7", DownloadedPackage());
        Cmd::ExecuteOwnedCommand("seta t_swap 5", DownloadedPackage());
        Cmd::ExecuteOwnedCommand("seta t_clients 999", DownloadedPackage());
        Cmd::ExecuteOwnedCommand("seta t_latched 9", DownloadedPackage());
        Cmd::BufferPlayerConfigurationBoundary();
        Cmd::ExecuteCommandBuffer();
        Cmd::ExecuteOwnedCommand("seta t_swapOverPlayers 0", PLAYER);
        Cmd::ExecuteOwnedCommand("seta t_players 99", PLAYER);
        Cmd::ExecuteOwnedCommand("seta t_swapOverPlayers 7", DownloadedPackage());
        Cmd::ExecuteOwnedCommand("set t_server 0", SERVER);
    }

    void SetUp() override
    {
        told.clear();
        Cvar::AskBeforeSavedChanges([](const Cvar::SavedChange& change) {
            told.push_back({std::string(change.name), change.setter, change.previouslySaved});
            return true;
        });
    }
    void TearDown() override { Cvar::AskBeforeSavedChanges(nullptr); }
};

// A downloaded package's saved value, corrected, is saved corrected and is still the package's: the record of what it
// changed hears of the change as the package's, and puts back the player's line once the package is gone.
TEST_F(Corrections, OfAPackagesSavedValueAreSavedAsThePackages)
{
    const struct {
        const char* name;
        const char* value;
        const char* corrected;
    } cases[] = {{"t_shadows", "99", "6"},
                 {"t_scissors", "7", "2"},
                 {"t_swap", "5", "1"},
                 {"t_clients", "999", "64"},
                 {"t_latched", "9", "2"}};
    for (const auto& [name, value, corrected] : cases) {
        ASSERT_EQ(Saved(name), (SavedEntry{Str::Format("seta %s %s\n", name, value), DownloadedPackage()})) << name;
        Cvar::CorrectValue(name, corrected);
        EXPECT_EQ(Cvar_VariableString(name), std::string(corrected)) << name;
        EXPECT_EQ(Cvar::SetterOf(name), DownloadedPackage()) << name;
        EXPECT_EQ(Saved(name), (SavedEntry{Str::Format("seta %s %s\n", name, corrected), DownloadedPackage()})) << name;
    }
    EXPECT_THAT(told,
                ElementsAre(Told{"t_shadows", DownloadedPackage(), "99"}, Told{"t_scissors", DownloadedPackage(), "7"},
                            Told{"t_swap", DownloadedPackage(), "5"}, Told{"t_clients", DownloadedPackage(), "999"},
                            Told{"t_latched", DownloadedPackage(), "9"}));
}

// A package's value that holds for this run only over the player's saved one, and a server's, are corrected for this
// run only: the player's line stays the player's.
TEST_F(Corrections, OfAValueForThisRunOnlyHoldForThisRunOnly)
{
    Cvar::CorrectValue("t_swapOverPlayers", "1");
    EXPECT_EQ(Cvar_VariableIntegerValue("t_swapOverPlayers"), 1);
    EXPECT_EQ(Cvar::SetterOf("t_swapOverPlayers"), DownloadedPackage());
    EXPECT_EQ(Saved("t_swapOverPlayers"), (SavedEntry{"seta t_swapOverPlayers 0\n", PLAYER}));

    Cvar::CorrectValue("t_server", "10");
    EXPECT_EQ(Cvar_VariableIntegerValue("t_server"), 10);
    EXPECT_EQ(Cvar::SetterOf("t_server"), SERVER);
    EXPECT_EQ(Saved("t_server"), std::nullopt);
    EXPECT_THAT(told, IsEmpty());

    // Nothing of the correction outlives it.
    EXPECT_EQ(Cvar::CorrectionHoldsForThisRun(), std::nullopt);
    Cmd::ExecuteOwnedCommand("seta t_swapOverPlayers 3", DownloadedPackage());
    EXPECT_EQ(Saved("t_swapOverPlayers"), (SavedEntry{"seta t_swapOverPlayers 0\n", PLAYER}));
}

// The player's own value, and one that no command set, are corrected as the engine's own work, and saved.
TEST_F(Corrections, OfThePlayersValueAreTheEnginesOwnWork)
{
    Cvar::CorrectValue("t_players", "6");
    EXPECT_EQ(Cvar_VariableIntegerValue("t_players"), 6);
    EXPECT_EQ(Cvar::SetterOf("t_players"), (Cmd::CommandOwner{.engine = true}));
    EXPECT_EQ(Saved("t_players"), (SavedEntry{"seta t_players 6\n", {.engine = true}}));
    EXPECT_THAT(told, ElementsAre(Told{"t_players", {.engine = true}, "99"}));

    Cvar_Get("t_nobodys", "0", Cvar::NONE);
    Cvar::CorrectValue("t_nobodys", "10");
    EXPECT_EQ(Cvar_VariableIntegerValue("t_nobodys"), 10);
    EXPECT_EQ(Cvar::SetterOf("t_nobodys"), (Cmd::CommandOwner{.engine = true}));
}

} // namespace
