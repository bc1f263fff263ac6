// Key names, the binding commands and the bindings file.
#include "client/console/console.h"
#include "client/input/bind_commands.h"
#include "client/input/input_test.h"
#include "support/scratch_file_system.h"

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

} // namespace
