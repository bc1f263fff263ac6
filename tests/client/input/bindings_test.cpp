// Key names, the binding commands and the bindings file.
#include "client/console/console.h"
#include "client/input/bind_commands.h"
#include "client/input/input_test.h"
#include "core/script/delay.h"
#include "support/scratch_file_system.h"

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

    RunScript("editbind a F1");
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
        Cmd::BufferCommandText("exec -q keybindings.cfg");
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

// A press runs a binding as whose it is: the player's own as no one's, as it always has (so do the package's defaults,
// above), and a package's binding of this run or a module's as theirs. So a package's unbindall that the player
// presses leaves the player's bindings in the file.
TEST_F(SavedBindings, APressRunsTheBindingAsWhoseItIs)
{
    RunStart("delay 1f bind F2 t.whose; delay 1f moduleBind F3 t.whose; delay 1f bind F4 unbindall",
             "bind F5 t.whose; bind F6 mine", "");
    RunScript("moduleBind F7 t.whose; moduleText bind F8 t.whose");
    const std::pair<std::string_view, std::string_view> rows[] = {
        {"F2", "a package's script"}, {"F3", "a module, for a package's script"}, {"F5", "no one"}, {"F7", "a module"},
        {"F8", "a module"},
    };
    for (const auto& [key, whose] : rows) {
        EXPECT_EQ(Tap(key), std::string(whose) + "\n") << key;
    }

    Tap("F4");
    EXPECT_EQ(RunScript("bindlist"), "");
    EXPECT_EQ(Saved(), "unbindall\nbind       F3 t.whose\nbind       F5 t.whose\n"
                       "bind       F6 mine\nbind       F7 t.whose\nbind       F8 t.whose\n");
}

} // namespace
