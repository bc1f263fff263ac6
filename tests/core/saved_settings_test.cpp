// What the configuration archive saves of the changes made through one start, by whose they are. The start is run
// once for the whole suite: the boundary between a package's defaults and the player's files is passed only once.
#include "core/command/command.h"
#include "core/cvar/cvar.h"
#include "core/cvar/legacy_cvar.h"
#include "core/script/delay.h"
#include "support/scratch_file_system.h"
#include "support/script.h"

#include <gmock/gmock.h>

#include <chrono>
#include <span>
#include <thread>

using testing::HasSubstr;
using testing::Not;

namespace {

// As a module or the signal thread would: appended, not queued as a follow-up.
const Cmd::FunctionCmd appendCmd("t.append", Cmd::BASE, "",
                                 [](const Cmd::Args& args) { Cmd::BufferCommandText(args.ConcatArgs(1)); });

// The start's configuration: the package's default.cfg, then the player's own file.
constexpr std::string_view DEFAULT_CFG = R"(seta t.default package
seta t.defaultSet package
delay 1f seta t.delayed package
set t.v "seta t.vstr package"
delay 1f vstr t.v
alias t.al "seta t.alias package"
delay 1f t.al
delay 1f reset t.reset
delay 1f toggle t.toggle
delay 1f math t.math + 1
delay 1f seta t.created package
delay 1f set t.set package
delay 1f t.append seta t.queued package
delay 1f seta t.line package; seta t.key package; seta t.module package; seta t.ran package
delay 1f seta t.latched package
set t.keyv "seta t.key key"
)";

constexpr std::string_view AUTOGEN_CFG = R"(seta t.defaultSet player
seta t.delayed player
seta t.vstr player
seta t.alias player
seta t.reset player
seta t.toggle 0
seta t.math 1
seta t.set player
seta t.queued player
seta t.line player
seta t.key player
seta t.module player
seta t.ran player
seta t.latched player
)";

struct SavedSettingsTest : testing::Test {
    static std::unique_ptr<Support::ScratchFileSystem> fs;

    static void SetUpTestSuite()
    {
        static Cvar::Cvar<std::string> latched("t.latched", "", Cvar::LATCH, "built-in");
        Cvar_Get("t.reset", "built-in", Cvar::NONE);
        fs = std::make_unique<Support::ScratchFileSystem>();
        fs->LoadPak("base", {{"default.cfg", std::string(DEFAULT_CFG)}, {"own.cfg", "seta t.ran ran"}});
        fs->Home().Write("config/autogen.cfg", std::string(AUTOGEN_CFG));

        Cmd::BufferCommandText("preset -q default.cfg");
        Cmd::BufferPlayerConfigurationBoundary();
        Cmd::BufferCommandText("exec -q autogen.cfg");
        Cmd::ExecuteCommandBuffer();
        for (int frame = 0; frame < 3; frame++) {
            Cmd::RunDueDelays();
            Cmd::ExecuteCommandBuffer();
        }

        // What the player does once the package's script has had its way.
        Cmd::BufferPlayerCommands("seta t.line line; preset -q own.cfg");
        Cmd::BufferCommandText("vstr t.keyv"); // a key's binding of the package's value
        Cmd::ExecuteCommandBuffer();
        Cvar::SetValue("t.module", "module");
    }

    static void TearDownTestSuite() { fs.reset(); }
};
std::unique_ptr<Support::ScratchFileSystem> SavedSettingsTest::fs;

struct Change {
    std::string_view name;
    std::string_view running;
    std::optional<std::string_view> saved; // none when it is not archived at all
};

// Each cvar holds its running value now, and the archive saves it as listed.
void ExpectRunningAndSaved(std::span<const Change> changes)
{
    const std::string archive = Cvar::ArchiveText();
    for (const Change& change : changes) {
        EXPECT_EQ(Cvar::GetValue(change.name), change.running) << change.name;
        if (change.saved) {
            EXPECT_THAT(archive, HasSubstr(Str::Format("seta %s %s\n", change.name, *change.saved)));
        } else {
            EXPECT_THAT(archive, Not(HasSubstr(change.name)));
        }
    }
}

TEST_F(SavedSettingsTest, ThePackagesChangesPastThePlayersFilesHoldForThisRunOnly)
{
    const Change changes[] = {
        {"t.delayed", "package", "player"},
        {"t.vstr", "package", "player"},
        {"t.alias", "package", "player"},
        {"t.reset", "built-in", "player"},
        {"t.toggle", "1", "0"},
        {"t.math", "2.000000", "1"},
        {"t.created", "package", {}},
        {"t.set", "package", "player"},
        {"t.queued", "package", "player"},
        // The package's value, run by a key's binding, is the package's.
        {"t.key", "key", "player"},
        // A latched cvar saves the player's pending value, not the one that the package's change latched.
        {"t.latched", "built-in", "player"},
    };
    ExpectRunningAndSaved(changes);
}

// The package's default.cfg, the player's own file and line, and a module.
TEST_F(SavedSettingsTest, WhatThePackageSetsBeforeThePlayersFilesAndWhatThePlayerOrAModuleSetsIsSaved)
{
    const Change changes[] = {
        {"t.default", "package", "package"}, {"t.defaultSet", "player", "player"},
        {"t.line", "line", "line"},          {"t.ran", "ran", "ran"},
        {"t.module", "module", "module"},
    };
    ExpectRunningAndSaved(changes);
}

// A package's reset takes away only this run's archive mark: the player's later change of the value is saved, as the
// player's cvar always was, and brings the archive up to date.
TEST_F(SavedSettingsTest, APlayersChangeAfterAPackagesResetIsSavedAndRewritesTheArchive)
{
    fs->LoadPak("late", {{"late.cfg", "reset t.afterReset"}});
    Cmd::BufferPlayerCommands("seta t.afterReset player");
    Cmd::BufferCommandText("preset -q late.cfg");
    Cmd::ExecuteCommandBuffer();
    ASSERT_THAT(Cvar::ArchiveText(), HasSubstr("seta t.afterReset player\n"));

    cvar_modifiedFlags = 0;
    Cmd::BufferPlayerCommands("set t.afterReset later");
    Cmd::ExecuteCommandBuffer();
    EXPECT_THAT(Cvar::ArchiveText(), HasSubstr("seta t.afterReset later\n"));
    EXPECT_TRUE(cvar_modifiedFlags & Cvar::ARCHIVED);
}

} // namespace
