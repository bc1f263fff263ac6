// Key names, the binding commands and the bindings file.
#include "client/console/console.h"
#include "client/input/bind_commands.h"
#include "client/input/input_test.h"
#include "client/movement/buttons.h"
#include "core/scope_guard.h"
#include "core/script/delay.h"
#include "support/scratch_file_system.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Keyboard;
using Support::RunScript;

namespace {

using Bindings = InputTest;

TEST_F(Bindings, NamesParse)
{
    const std::pair<std::string_view, Key> cases[] = {
        {"A", Key::FromScancode(4)},
        {"space", Key::FromScancode(44)},
        {"HW:semicolon", Key::FromScancode(51)},
        {"hw:altgr", Key::FromScancode(230)},
        {"0x1F", Key::FromScancode(31)},
        {"char:A", Key::FromCharacter('a')},
        {"char:é", Key::FromCharacter(0xE9)},
        {"kp_1", Key::FromKeyNum(166)},
        {"AUX16", Key::FromKeyNum(232)},
        {"CONTROLLER_DPAD_RIGHT", Key::FromKeyNum(354)},
    };
    for (const auto& [name, key] : cases) {
        EXPECT_TRUE(key.IsBindable() && StringToKey(name) == key) << name;
    }
    for (const char* name : {"", "ab", "0X1f", "0x", "0x200", "0x100000004", "0xzz", "hw:!", "char:\uE000", "char:"}) {
        EXPECT_FALSE(StringToKey(name).IsValid()) << name;
    }
}

TEST_F(Bindings, EveryKeyKindSurvivesTheFile)
{
    Cmd::CompletionResult names;
    CompleteKeyName(names, "");
    EXPECT_EQ(names.size(), 147u + 7);
    std::vector<Key> all;
    for (const auto& [name, description] : names) {
        all.push_back(StringToKey(name));
    }
    for (int id = ' '; id <= Key::MAX_SCANCODE; id++) {
        all.push_back(Key::FromCharacter(id));
        all.push_back(Key::FromScancode(id - ' ' + 1));
    }
    const std::string command = "say \"a; $b$\"\n// \\" + std::string(5000, 'x');
    for (const Key key : all) {
        SetBinding(key, BIND_TEAM_DEFAULT, "short");
        SetBinding(key, BIND_TEAM_HUMANS, key.id % 50 ? "a b" : command);
    }

    const Support::ScratchFileSystem fs;
    const fileHandle_t file = FS_FOpenFileWrite_internal("config/keys.cfg", false);
    WriteBindings(file);
    FS_FCloseFile(file);
    ClearAllBindings();

    EXPECT_EQ(RunScript("exec -q keys.cfg"), "");
    for (const Key key : all) {
        ASSERT_EQ(GetBinding(key, BIND_TEAM_ALIENS, true), "short") << KeyToString(key);
        ASSERT_EQ(GetBinding(key, BIND_TEAM_HUMANS, true), key.id % 50 ? "a b" : command) << KeyToString(key);
    }
}

TEST_F(Bindings, CommandsWaitForVideoInTheirOrder)
{
    StopVideo();
    RunScript("bind a one; bind b two; unbindall; teambind hum c three; bind d four; unbind d");
    EXPECT_TRUE(HasDeferredBindCommands());
    StartVideo();
    EXPECT_FALSE(HasDeferredBindCommands());
    EXPECT_EQ(RunScript("bindlist"), "hw:c [humans] → three\n");
}

// A later command of an author that sets the same key for the same team takes the place of the earlier one, which
// keeps what they leave; commands of other authors, unbindall and team bindings keep their order between them.
TEST_F(Bindings, CommandsThatWaitForVideoReplaceTheirAuthorsEarlierOnes)
{
    StopVideo();
    RunScript("bind a one; bind b two; unbindall; bind a three; teambind 1 e x; bind e y; teambind 1 e z; "
              "teambind 2 e w; unbind 2 e");
    Cmd::ExecutePlayerCommand("bind F7 mine", Cmd::PlayerOrigin::PLAYERS_FILES);
    RunScript("t.remote bind F7 theirs");
    StartVideo();
    const std::tuple<std::string_view, int, std::optional<std::string>> bound[] = {
        {"a", BIND_TEAM_DEFAULT, "three"}, {"b", BIND_TEAM_DEFAULT, std::nullopt}, {"e", BIND_TEAM_DEFAULT, "y"},
        {"e", BIND_TEAM_ALIENS, "z"},      {"e", BIND_TEAM_HUMANS, std::nullopt},  {"F7", BIND_TEAM_DEFAULT, "theirs"},
    };
    for (const auto& [key, team, binding] : bound) {
        EXPECT_EQ(GetBinding(StringToKey(key), team, false), binding) << key << " " << team;
    }
    // The remote console's binding holds for this run only: the file keeps the player's.
    const std::vector<SavedBinding> saved = SavedBindingLines();
    const auto f7 =
        std::find_if(saved.begin(), saved.end(), [](const auto& line) { return line.key == StringToKey("F7"); });
    ASSERT_NE(f7, saved.end());
    EXPECT_EQ(f7->line, "bind       F7 mine\n");
}

// However many commands wait, they stay within a bound in bytes for everyone and a count for packages and modules: a
// key bound again and again waits once, and too many keys, or bindings too long to keep, are refused with a warning.
TEST_F(Bindings, CommandsThatWaitForVideoAreBounded)
{
    // Each set of lines holds more than the bound would keep: 24 MiB for one key, 20 MiB for distinct keys.
    constexpr int LINES = 2'000;
    constexpr int DISTINCT_KEYS = 5'000;
    RunScript("set t.long " + std::string(4 << 10, 'v'));
    std::string sameKey;
    std::string tooLong;
    for (int i = 0; i < LINES; i++) {
        sameKey += Str::Format("bind F7 $t.long$$t.long$$t.long$%d\n", i);
        tooLong += "bind F8 $t.long$$t.long$$t.long$$t.long$$t.long$\n";
    }
    std::string distinctKeys;
    std::string packagesKeys;
    for (int i = 0; i < DISTINCT_KEYS; i++) {
        const std::string name = Cmd::Escape(KeyToString(Key::FromCharacter(0x3000 + i)));
        distinctKeys += Str::Format("bind %s $t.long$\n", name);
        // Keys that exist by then, which take no room of the keys that packages may bind.
        packagesKeys += Str::Format("bind %s x\n", name);
    }
    StopVideo();
    const std::string printed = RunScript(sameKey) + RunScript(tooLong);
    EXPECT_THAT(printed, testing::Not(testing::HasSubstr("Not keeping")));
    EXPECT_THAT(printed, testing::HasSubstr("Not binding F8: a binding may have only 16384 bytes"));
    StartVideo();
    EXPECT_EQ(GetBinding(StringToKey("F7"), BIND_TEAM_DEFAULT, false),
              std::string(3 * (4 << 10), 'v') + std::to_string(LINES - 1));
    EXPECT_FALSE(GetBinding(StringToKey("F8"), BIND_TEAM_DEFAULT, false));

    StopVideo();
    EXPECT_THAT(RunScript(distinctKeys),
                testing::HasSubstr("Not keeping binding commands of no one until the window exists: they may hold "
                                   "only 16777216 bytes"));
    StartVideo();
    int kept = 0;
    for (int i = 0; i < DISTINCT_KEYS; i++) {
        kept += GetBinding(Key::FromCharacter(0x3000 + i), BIND_TEAM_DEFAULT, false).has_value();
    }
    EXPECT_GT(kept, 1000);
    EXPECT_LE(kept * (4 << 10), 16 << 20);

    Support::ScratchFileSystem fs;
    fs.LoadPak("waiting", {{"waiting.cfg", packagesKeys}});
    StopVideo();
    EXPECT_THAT(RunScript("preset -q waiting.cfg"),
                testing::HasSubstr("Not keeping binding commands of a package's script until the window exists: "
                                   "packages and modules may put aside only 1024"));
    StartVideo();
}

// The asker is asked about every change of a saved binding before it is made, key by key for an unbindall, with what
// the file saved until then; changes for this run only, the attribution of a saved line, and a line bound again as it
// was are none, but for the player's hand that binds a downloaded package's line again, which takes it over.
TEST_F(Bindings, ChangesOfSavedBindingsAreToldKeyByKey)
{
    static std::vector<SavedBindingChange> told;
    told.clear();
    RunScript("bind F1 one; teambind 1 F1 bite; bind F2 two");
    AskBeforeSavedBindingChanges([](const SavedBindingChange& change) {
        told.push_back(change);
        return true;
    });
    const Util::ScopeGuard stop([] { AskBeforeSavedBindingChanges(nullptr); });
    const Cmd::CommandOwner downloaded{.module = true, .downloaded = Cmd::SourceOfDownloadedPackage("late_1.hpk")};
    Cmd::ExecuteOwnedCommand("bind F1 three", downloaded);
    Cmd::ExecuteOwnedCommand("bind F1 three", downloaded);
    RunScript("t.remote bind F2 theirs");
    AttributeBinding(StringToKey("F2"), BIND_TEAM_DEFAULT, downloaded);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].team, BIND_TEAM_DEFAULT);
    EXPECT_EQ(told[0].previouslySaved, "one");
    EXPECT_EQ(told[1].team, BIND_TEAM_ALIENS);
    EXPECT_EQ(told[1].previouslySaved, "bite");
    EXPECT_EQ(told[1].setter, downloaded);

    told.clear();
    // F1 as the module bound it, F2 as the record gave it to the package; then both as the player's.
    for (const char* bind : {"bind F1 three", "bind F2 two", "bind F1 three", "bind F2 two"}) {
        Cmd::ExecutePlayerCommand(bind, Cmd::PlayerOrigin::TYPED);
    }
    ASSERT_EQ(told.size(), 2u);
    for (const auto& [key, line] : {std::pair(StringToKey("F1"), "three"), std::pair(StringToKey("F2"), "two")}) {
        const SavedBindingChange& change = key == told[0].key ? told[0] : told[1];
        EXPECT_EQ(change.key, key);
        EXPECT_EQ(change.previouslySaved, line);
        EXPECT_EQ(change.nowSaved, line);
        EXPECT_EQ(change.setter, (Cmd::CommandOwner{.player = true}));
    }

    told.clear();
    Cmd::ExecutePlayerCommand("unbindall", Cmd::PlayerOrigin::TYPED);
    ASSERT_EQ(told.size(), 2u);
    std::sort(told.begin(), told.end(),
              [](const auto& a, const auto& b) { return a.previouslySaved < b.previouslySaved; });
    EXPECT_EQ(told[0].previouslySaved, "three");
    EXPECT_EQ(told[1].previouslySaved, "two");
    EXPECT_EQ(told[1].setter, (Cmd::CommandOwner{.player = true}));
}

// A change that the asker refuses holds for this run only, team by team: in force and pressed as its setter's, while
// the file keeps what it saved; the teams whose change it allows are saved.
TEST_F(Bindings, ARefusedChangeOfASavedBindingHoldsForThisRunOnly)
{
    static std::vector<std::optional<std::string>> lines;
    RunScript("bind F6 mine; teambind 2 F6 theirs-before");
    AskBeforeSavedBindingChanges([](const SavedBindingChange& change) {
        lines.push_back(change.nowSaved);
        return change.team != BIND_TEAM_DEFAULT;
    });
    const Util::ScopeGuard stop([] { AskBeforeSavedBindingChanges(nullptr); });
    const Cmd::CommandOwner downloaded{.module = true, .downloaded = Cmd::SourceOfDownloadedPackage("late_1.hpk")};
    Cmd::ExecuteOwnedCommand("bind F6 \"echo pkg\"", downloaded);
    EXPECT_EQ(GetBinding(StringToKey("F6"), BIND_TEAM_DEFAULT, false), "echo pkg");
    EXPECT_EQ(GetBindingToRun(StringToKey("F6"), BIND_TEAM_DEFAULT)->runsAs, downloaded);
    std::vector<std::string> saved;
    for (const SavedBinding& line : SavedBindingLines()) {
        if (line.key == StringToKey("F6")) {
            saved.push_back(line.line);
        }
    }
    // The default team's line stays the player's; the team binding that the change removes is removed.
    EXPECT_EQ(saved, std::vector<std::string>{"bind       F6 mine\n"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "echo pkg");
    EXPECT_EQ(lines[1], std::nullopt);
}

// A saved line that the record gives to a downloaded package is the package's: its press runs as the package's, also
// when the start reads it back before the window exists, in its place among the commands that wait.
TEST_F(Bindings, AnAttributedBindingIsPressedAsItsOwners)
{
    const Cmd::CommandOwner downloaded{.module = true, .downloaded = Cmd::SourceOfDownloadedPackage("late_1.hpk")};
    StopVideo();
    Cmd::ExecutePlayerCommand("bind F3 t.whose", Cmd::PlayerOrigin::PLAYERS_FILES);
    Cmd::ExecutePlayerCommand("bind F4 t.whose", Cmd::PlayerOrigin::PLAYERS_FILES);
    AttributeBinding(StringToKey("F3"), BIND_TEAM_DEFAULT, downloaded);
    Cmd::ExecutePlayerCommand("bind F4 t.whose", Cmd::PlayerOrigin::TYPED);
    AttributeBinding(StringToKey("F4"), BIND_TEAM_DEFAULT, downloaded);
    Cmd::ExecutePlayerCommand("bind F4 t.whose", Cmd::PlayerOrigin::TYPED);
    StartVideo();
    EXPECT_EQ(Tap("F3"), "a module (from late_1.hpk)\n");
    EXPECT_EQ(Tap("F4"), "the player\n");
    const std::vector<SavedBinding> saved = SavedBindingLines();
    EXPECT_EQ(saved.at(0).setter, downloaded);

    AttributeBinding(StringToKey("F4"), BIND_TEAM_DEFAULT, downloaded);
    EXPECT_EQ(Tap("F4"), "a module (from late_1.hpk)\n");
}

TEST_F(Bindings, TeamsFallBackToTheDefault)
{
    const Key key = StringToKey("F1");
    RunScript("teambind 0 F1 Jump; teambind aliens F1 bite; teambind 03 F1 watch; unbind spec F1");
    EXPECT_EQ(RunScript("teambind 2 F1; teambind 4 F1; bind nokey"),
              "F1 is not bound\n\"4\" is not a valid team\n\"nokey\" is not a recognized key\n");
    EXPECT_THAT(GetKeysBoundTo(BIND_TEAM_SPECTATORS, "JUMP"), testing::ElementsAre(key));
    for (const int team : {-1, int{BIND_TEAM_ALIENS}, 4}) {
        EXPECT_THAT(GetKeysBoundTo(team, "jump"), testing::IsEmpty());
    }

    Cmd::ExecutePlayerCommand("editbind a F1", Cmd::PlayerOrigin::TYPED);
    EXPECT_EQ(g_consoleField.GetText(), U"/teambind aliens F1 bite");
    EXPECT_EQ(RunScript("bind F1 all; bindlist"), "F1 → all\n");
}

TEST_F(Bindings, ModcasePicksTheMostSpecificCommand)
{
    RunScript(R"(bind F1 "modcase shift \"echo s\" \"shift, ctrl\" \"/echo sc\" !alt,ctrl \"echo c\" \"echo none\"")");
    EXPECT_EQ(Tap("F1"), "none \n");
    Send("SHIFT", true);
    EXPECT_EQ(Tap("F1"), "s \n");
    Send("CTRL", true);
    EXPECT_EQ(Tap("F1"), "sc \n");
    EXPECT_EQ(RunScript("modcase shift,!shift a b; modcase shifty a b; modcase \" \" a b"),
              "can't have shift both pressed and not pressed\nunknown modifier key name in \"shifty\"\n");
}

// Refused with a warning, the key keeping what it had, whoever binds it.
TEST_F(Bindings, ABindingPastItsBoundIsRefused)
{
    const Key key = StringToKey("F1");
    const std::string atBound(MAX_BINDING_BYTES, 'a');
    SetBinding(key, BIND_TEAM_DEFAULT, atBound);
    for (const size_t size : {MAX_BINDING_BYTES + 1, size_t{5} << 20}) {
        const Support::LogCapture log;
        SetBinding(key, BIND_TEAM_HUMANS, std::string(size, 'b'));
        EXPECT_EQ(
            log.Text(),
            Str::Format("^3Warn: Not binding F1: a binding may have only 16384 bytes, and this one has %d\n", size));
    }
    EXPECT_EQ(GetBinding(key, BIND_TEAM_HUMANS, true), atBound);
}

// What a package's failed binds print carries a prefix of its text and counts among the notices of foreign text in a
// frame, as the command system's own do: a script that binds in a loop prints a few lines, not megabytes.
TEST_F(Bindings, APackagesFailedBindsPrintCountedNotices)
{
    const std::string longName(2000, 'k');
    std::string script;
    for (int i = 0; i < 50; i++) {
        script += "bind " + longName + " x\n";
        script += "teambind " + longName + " F1 x\n";
        script += "bind F1 " + std::string(MAX_BINDING_BYTES + 1, 'b') + "\n";
    }
    const Support::ScratchFileSystem fs;
    fs.LoadPak("binder", {{"binder.cfg", script}});
    Cmd::RunDueDelays(); // a new frame for the count
    const std::string printed = RunScript("preset -q binder.cfg");
    EXPECT_EQ(Support::Occurrences(printed, "\n"), 33);
    EXPECT_THAT(printed, testing::HasSubstr("More than 32 notices of a package's or a module's text in this frame"));
    EXPECT_LT(printed.size(), 33u * 300);
    // Text that is no package's or module's is never counted, even in the same frame.
    EXPECT_EQ(Support::Occurrences(RunScript("bind nokey x; bind nokey x; bind nokey x"), "is not a recognized key"),
              3);
}

// Any of some 900,000 characters is a key of its own, so the keys that packages and modules bind without the player
// having bound or pressed them are bounded in number, past which they keep no binding; the player's are not counted.
TEST_F(Bindings, APackageBindsOnlySoManyKeysOfItsOwn)
{
    std::string script;
    std::vector<Key> characters;
    for (int32_t c = 0x4E00; c < 0x4E00 + 1100; c++) {
        characters.push_back(Key::FromCharacter(c));
        script += "bind " + Cmd::Escape(KeyToString(characters.back())) + " x\n";
    }
    const Support::ScratchFileSystem fs;
    fs.LoadPak("manykeys", {{"manykeys.cfg", script}});
    Cmd::RunDueDelays(); // a new frame for the count of notices
    const std::string printed = RunScript("preset -q manykeys.cfg");
    const auto bound = std::count_if(characters.begin(), characters.end(),
                                     [](Key key) { return GetBinding(key, BIND_TEAM_DEFAULT, false).has_value(); });
    // Other tests of this process may have bound a few keys for packages and modules.
    EXPECT_LE(bound, 1024);
    EXPECT_GE(bound, 1024 - 64);
    EXPECT_THAT(printed, testing::HasSubstr("packages and modules may bind only 1024 keys of their own"));
    // A key that a package already bound, and one that is no package's, still take a binding.
    EXPECT_EQ(RunScript("bind " + Cmd::Escape(KeyToString(characters.front())) + " y; bind " +
                        Cmd::Escape(KeyToString(characters.back())) + " z"),
              "");
    EXPECT_EQ(GetBinding(characters.front(), BIND_TEAM_DEFAULT, false), "y");
    EXPECT_EQ(GetBinding(characters.back(), BIND_TEAM_DEFAULT, false), "z");
}

// As the client game module's request to bind would, whatever command it answers.
const Cmd::FunctionCmd moduleBindCmd("moduleBind", Cmd::BASE, "", [](const Cmd::Args& args) {
    const Cmd::ModuleRequestScope module;
    SetBinding(StringToKey(args.Argv(1)), BIND_TEAM_DEFAULT, args.Argv(2));
});
// Prints whose the running command is.
const Cmd::FunctionCmd whoseCmd("t.whose", Cmd::BASE, "", [](const Cmd::Args&) {
    Cmd::Print("%s", Cmd::DescribeOwner(Cmd::RunningCommandOwner()));
});
// Runs its arguments as a module's text that answers it.
const Cmd::FunctionCmd moduleTextCmd("moduleText", Cmd::BASE, "", [](const Cmd::Args& args) {
    Cmd::ExecuteModuleTextAfter(args.ConcatArgs(1), false);
});
// As a command of the engine that queues text at the end of the buffer would, for whoever runs it.
const Cmd::FunctionCmd appendCmd("appendText", Cmd::BASE, "",
                                 [](const Cmd::Args& args) { Cmd::BufferCommandText(args.ConcatArgs(1)); });

// The start as the application runs it: the package's default.cfg, the player's own files, the command line, then the
// frames in which the delayed commands come due. The binds wait for the video until `startVideo` runs.
struct SavedBindings : InputTest {
    Support::ScratchFileSystem fs;

    void RunStart(std::string_view packageDefaults, std::string_view playersFile, std::string_view commandLine)
    {
        fs.LoadPak("base", {{"default.cfg", std::string(packageDefaults)}});
        fs.Home().Write("config/keybindings.cfg", playersFile);
        StopVideo();
        Cmd::BufferCommandText("preset -q default.cfg");
        Cmd::BufferPlayerConfigurationBoundary();
        Cmd::BufferPlayerCommands("exec -q keybindings.cfg", false, Cmd::PlayerOrigin::PLAYERS_FILES);
        Cmd::ExecuteCommandBuffer();
        StartVideo();
        Cmd::BufferPlayerCommands(commandLine);
        Cmd::ExecuteCommandBuffer();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (int frame = 0; frame < 3; frame++) {
            Cmd::RunDueDelays();
            Cmd::ExecuteCommandBuffer();
        }
    }

    // The text of the bindings file, without its first line.
    std::string Saved() const
    {
        const fileHandle_t file = FS_FOpenFileWrite_internal("config/saved.cfg", false);
        WriteBindings(file);
        FS_FCloseFile(file);
        return fs.Home().Read("config/saved.cfg");
    }
};

// Whose each change is: the file keeps what the package's default.cfg binds before the player's own files, the
// player's changes, a key's binding that the player presses and what a module sets; past the player's files, a
// package's script changes only the bindings of this run.
TEST_F(SavedBindings, PastThePlayersFilesAPackagesScriptChangesOnlyTheRunningBindings)
{
    struct Row {
        std::string_view key;
        std::string_view whose;
        bool saved;
    };
    const Row rows[] = {
        {"F1", "the package's default", true},
        {"F2", "a package's delayed bind", false},
        {"F3", "a package's delayed vstr", false},
        {"F4", "a package's bind queued behind the player's files, held back for the video", false},
        {"F5", "a key that the player pressed, bound by the package", true},
        {"F6", "the player's file", true},
        {"F7", "the player's command line", true},
        {"F8", "a module, answering a package's command", true},
        {"F9", "a package's delayed teambind", false},
    };
    RunScript("set later \"bind F3 x\"");
    RunStart("bind F1 x; bind F10 \"bind F5 x\"; delay 1f bind F2 x; delay 1f vstr later; appendText bind F4 x;"
             "delay 1f moduleBind F8 x; delay 1f teambind 2 F9 x",
             "bind F6 x", "bind F7 x");
    Tap("F10");

    const std::string saved = Saved();
    SCOPED_TRACE(saved);
    for (const auto& [key, whose, isSaved] : rows) {
        EXPECT_TRUE(GetBinding(StringToKey(key), BIND_TEAM_HUMANS, true)) << whose;
        EXPECT_EQ(saved.find(std::string(key) + " x\n") != std::string::npos, isSaved) << whose;
    }
}

// A package's unbindall, unbind or bind past the player's files leaves the file as it was, and needs no rewrite of it;
// the player's later changes, to the same keys too, are saved over it.
TEST_F(SavedBindings, APackagesErasuresLeaveTheFileAndThePlayersLaterChangesAreSaved)
{
    const auto runAsPlayer = [](std::string_view text) {
        Cmd::BufferPlayerCommands(text);
        Cmd::ExecuteCommandBuffer();
    };
    RunStart("delay 1f unbind F2; delay 1f unbind 1 F3; delay 1f unbindall; delay 1f bind F4 package",
             "unbindall\nbind F2 mine\nteambind 1 F3 bite\nbind F4 keep", "");
    EXPECT_EQ(RunScript("bindlist"), "F4 → package\n");
    EXPECT_EQ(Saved(), "unbindall\nbind       F2 mine\nbind       F4 keep\nteambind 1 F3 bite\n");

    fs.LoadPak("late", {{"late.cfg", "unbind F4"}});
    bindingsModified = false;
    RunScript("preset -q late.cfg");
    EXPECT_FALSE(bindingsModified);

    runAsPlayer("bind F4 again; bind F2 back");
    EXPECT_EQ(Saved(), "unbindall\nbind       F2 back\nbind       F4 again\nteambind 1 F3 bite\n");
    runAsPlayer("unbindall");
    EXPECT_EQ(Saved(), "unbindall\n");
}

// Runs its arguments as a downloaded package's script, one in the home path's "pkg/".
const Cmd::FunctionCmd downloadedCmd("t.downloaded", Cmd::BASE, "", [](const Cmd::Args& args) {
    const Cmd::OwnerScope package({.package = true, .downloaded = Cmd::SourceOfDownloadedPackage("late_1.hpk")});
    Cmd::ExecuteCommand(args.ConcatArgs(1));
});
// Runs its arguments as the remote console's.
const Cmd::FunctionCmd remoteCmd("t.remote", Cmd::BASE, "", [](const Cmd::Args& args) {
    const Cmd::OwnerScope remote({.remoteConsole = true});
    Cmd::ExecuteCommand(args.ConcatArgs(1));
});
// A button of a module's: the press prepares the release, which prints whose it runs as.
const Cmd::FunctionCmd holdCmd("+t.hold", Cmd::BASE, "", [](const Cmd::Args&) { CL_PrepareKeyUp(); });
const Cmd::FunctionCmd releaseCmd("-t.hold", Cmd::BASE, "", [](const Cmd::Args&) {
    Cmd::Print("released by %s", Cmd::DescribeOwner(Cmd::RunningCommandOwner()));
});

// A press runs a binding as whose it is: the player's hand for the player's own and the program's own packages', and a
// downloaded package's, a module's or the remote console's as theirs. A key's release runs as its press did. So a
// downloaded package's unbindall that the player presses leaves the player's bindings in the file, and the remote
// console's binding holds for this run only.
TEST_F(SavedBindings, APressRunsTheBindingAsWhoseItIs)
{
    RunStart("delay 1f bind F2 t.whose; delay 1f moduleBind F3 t.whose",
             "bind F5 t.whose; bind F6 mine; bind F1 +t.hold", "");
    RunScript("moduleBind F7 t.whose; moduleText bind F8 t.whose; t.downloaded bind F9 t.whose; t.remote bind F11 "
              "t.whose; t.downloaded bind F4 unbindall; t.downloaded bind F12 +t.hold");
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"F2", "the player"},
        {"F3", "a module, for a package's script"},
        {"F5", "the player"},
        {"F7", "a module"},
        {"F8", "a module"},
        {"F9", "a package's script (from late_1.hpk)"},
        {"F11", "the remote console"},
        {"F1", "released by the player"},
        {"F12", "released by a package's script (from late_1.hpk)"},
    };
    for (const auto& [key, whose] : rows) {
        EXPECT_EQ(Tap(key), std::string(whose) + "\n") << key;
    }

    Tap("F4");
    EXPECT_EQ(RunScript("bindlist"), "");
    EXPECT_EQ(Saved(), "unbindall\nbind       F1 +t.hold\nbind       F3 t.whose\nbind       F5 t.whose\n"
                       "bind       F6 mine\nbind       F7 t.whose\nbind       F8 t.whose\n");
}

} // namespace
