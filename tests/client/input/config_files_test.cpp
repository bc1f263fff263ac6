// The player's files in "config/": who may write them, and that the engine's writer keeps them files that exec runs.
#include "app/config_files.h"
#include "client/connection/connection.h"
#include "client/input/input_test.h"
#include "core/command/legacy_command.h"
#include "core/common.h"
#include "core/cvar/cvar.h"
#include "core/cvar/legacy_cvar.h"
#include "core/cvar/registry.h"
#include "core/script/exec.h"
#include "support/scratch_file_system.h"

using testing::HasSubstr;
using testing::Not;

namespace {

// Runs its arguments as a module's text that answers it.
const Cmd::FunctionCmd moduleTextCmd("t.moduleText", Cmd::BASE, "", [](const Cmd::Args& args) {
    Cmd::ExecuteModuleTextAfter(args.ConcatArgs(1), false);
});

// Prints whose the running command is.
const Cmd::FunctionCmd whoseCmd("t.whose", Cmd::BASE, "", [](const Cmd::Args&) {
    Cmd::Print("%s", Cmd::DescribeOwner(Cmd::RunningCommandOwner()));
});

struct ConfigFiles : InputTest {
    Support::ScratchFileSystem fs;

    static void SetUpTestSuite()
    {
        Cmd_AddCommand("writeconfig", Com_WriteConfig_f);
        Cmd_AddCommand("writebindings", Com_WriteBindings_f);
    }

    void SetUp() override
    {
        InputTest::SetUp();
        com_fullyInitialized = true;
        Com_AllowConfigurationWrites();
    }

    static std::string RunAsPlayer(std::string_view text)
    {
        const Support::LogCapture log;
        Cmd::BufferPlayerCommands(text);
        Cmd::ExecuteCommandBuffer();
        return log.Text();
    }

    // As the module's host serves a request that queues the text.
    static std::string RunAsModule(std::string_view text)
    {
        const Support::LogCapture log;
        {
            const Cmd::ModuleRequestScope module;
            Cmd::BufferCommandText(text);
        }
        Cmd::ExecuteCommandBuffer();
        return log.Text();
    }

    std::string RunAsPackage(std::string_view text)
    {
        const std::string script = Str::Format("script%d.cfg", ++scripts);
        fs.LoadPak(Str::Format("package%d", scripts), {{script, std::string(text)}});
        return Support::RunScript("preset -q " + script);
    }

    int scripts = 0;
};

// Only the player's own command writes the player's files; the rest are refused with a warning naming who asked, and
// leave the files byte for byte. So are the other names in config/, which the player's autoexec.cfg may run.
TEST_F(ConfigFiles, OnlyThePlayersCommandsWriteThePlayersFiles)
{
    const std::string_view files[] = {"autogen.cfg", "keybindings.cfg", "autoexec.cfg", "teamconfig.cfg"};
    for (const std::string_view name : files) {
        fs.Home().Write("config/" + std::string(name), "// mine\n");
    }
    RunAsPlayer("bind F9 \"writebindings autoexec.cfg\"");
    {
        const Cmd::ModuleRequestScope module;
        Keyboard::SetBinding(Keyboard::StringToKey("F10"), Keyboard::BIND_TEAM_DEFAULT, "writeconfig autogen");
    }

    struct Row {
        std::string_view whose;
        std::function<std::string(std::string_view)> run;
        std::string_view described;
    };
    const Row rows[] = {
        {"a module's request", RunAsModule, "a module"},
        {"a module's text that answers a package's script",
         [this](std::string_view text) { return RunAsPackage("t.moduleText " + Cmd::Escape(text)); },
         "a module, for a package's script"},
        {"a package's script", [this](std::string_view text) { return RunAsPackage(text); }, "a package's script"},
    };
    for (const auto& [whose, run, described] : rows) {
        SCOPED_TRACE(whose);
        const std::string log = run("writeconfig autogen; writebindings keybindings; writeconfig AUTOEXEC.cfg; "
                                    "writebindings teamconfig; writeconfig theirs");
        EXPECT_THAT(log, HasSubstr(Str::Format("Not writing the player's own autogen.cfg for %s", described)));
        EXPECT_THAT(log, HasSubstr(Str::Format("Not writing the player's own teamconfig.cfg for %s", described)));
        EXPECT_THAT(log, HasSubstr(Str::Format("Not writing theirs.cfg for %s", described)));
        EXPECT_FALSE(fs.Home().Exists("config/theirs.cfg"));
    }
    EXPECT_EQ(RunAsModule("writeconfig autogen"), "") << "warned once for one file and one asker";
    // The module's binding runs as the module's, which has been warned of; the player's own is the player's hand.
    EXPECT_EQ(Tap("F10"), "");
    for (const std::string_view name : files) {
        EXPECT_EQ(fs.Home().Read("config/" + std::string(name)), "// mine\n") << name;
    }
    EXPECT_THAT(Tap("F9"), Not(HasSubstr("Not writing")));
    EXPECT_THAT(fs.Home().Read("config/autoexec.cfg"), HasSubstr("bind       F9 \"writebindings autoexec.cfg\""));

    RunAsPlayer("writeconfig autogen; writebindings teamconfig.cfg");
    EXPECT_THAT(fs.Home().Read("config/autogen.cfg"), HasSubstr("// generated"));
    EXPECT_THAT(fs.Home().Read("config/teamconfig.cfg"), HasSubstr("bind       F9 \"writebindings autoexec.cfg\""));
}

// A command that names one of the engine's two files, in any letter case and with or without ".cfg", has the engine's
// turn write that file with its own content, the record's hooks told, and only once the turn may write.
TEST_F(ConfigFiles, ACommandNamingTheEnginesOwnFileHasTheTurnWriteIt)
{
    static std::string told;
    Com_SetConfigurationWriteHooks(
        {[](bool settings, bool bindings) { told += Str::Format("before %d%d, ", settings, bindings); },
         [](PackageChanges::PlayersFile) {
             return LinesInPlace{{{PackageChanges::PlayersFile::SETTINGS, "t.kept"}, {}}};
         },
         [](bool settings, bool bindings) { told += Str::Format("after %d%d", settings, bindings); }});
    RunAsPlayer("seta t.own 1; seta t.kept 1; bind F3 own");
    Com_WriteChangedConfiguration();

    struct Row {
        std::string_view command;
        std::string_view file;
        std::string_view holds;
        std::string_view told;
    };
    const Row rows[] = {
        {"writeconfig AutoGen", "autogen.cfg", "seta t.own 1\n", "before 10, after 10"},
        {"writebindings autogen.cfg", "autogen.cfg", "seta t.own 1\n", "before 10, after 10"},
        {"writeconfig KEYBINDINGS", "keybindings.cfg", "bind       F3 own\n", "before 01, after 01"},
        {"writebindings keybindings.CFG", "keybindings.cfg", "bind       F3 own\n", "before 01, after 01"},
    };
    for (const auto& [command, file, holds, toldOfIt] : rows) {
        SCOPED_TRACE(command);
        fs.Home().Write("config/autogen.cfg", "// mine\n");
        fs.Home().Write("config/keybindings.cfg", "// mine\n");
        told.clear();
        EXPECT_THAT(RunAsPlayer(command), HasSubstr("Writing "));
        EXPECT_EQ(told, toldOfIt);
        const std::string written = fs.Home().Read("config/" + std::string(file));
        EXPECT_THAT(written, HasSubstr(holds));
        EXPECT_THAT(written, Not(HasSubstr("t.kept"))); // what the record keeps back stays out
        const std::string other = file == "autogen.cfg" ? "keybindings.cfg" : "autogen.cfg";
        EXPECT_EQ(fs.Home().Read("config/" + other), "// mine\n");
    }

    // Asked before the engine may write, the file waits for the first turn that may.
    fs.Home().Write("config/autogen.cfg", "// mine\n");
    told.clear();
    com_fullyInitialized = false;
    RunAsPlayer("writeconfig autogen");
    EXPECT_EQ(fs.Home().Read("config/autogen.cfg"), "// mine\n");
    com_fullyInitialized = true;
    Com_WriteChangedConfiguration();
    EXPECT_EQ(told, "before 10, after 10");
    EXPECT_THAT(fs.Home().Read("config/autogen.cfg"), HasSubstr("seta t.own 1\n"));
    Com_SetConfigurationWriteHooks({});
}

// The lines that the record keeps back are the player's commands as the file held them, in any hand form: each team
// binding still comes after every default binding, whose "bind" would clear it, and the file binds as they did.
TEST_F(ConfigFiles, KeptBackTeamBindingsComeAfterEveryDefaultBinding)
{
    const auto target = [](std::string_view key, int team) {
        return PackageChanges::Target{PackageChanges::PlayersFile::BINDINGS,
                                      Keyboard::KeyToString(Keyboard::StringToKey(key)), team};
    };
    static LinesInPlace keptBack;
    keptBack = {{target("g", Keyboard::BIND_TEAM_ALIENS), " teambind 1 g \"echo aliens-g\"\n"},
                {target("g", Keyboard::BIND_TEAM_HUMANS), "TEAMBIND h g echo-humans-g\n"},
                {target("h", Keyboard::BIND_TEAM_DEFAULT), "BIND h echo-h\n"}};
    Com_SetConfigurationWriteHooks({[](bool, bool) {},
                                    [](PackageChanges::PlayersFile file) {
                                        return file == PackageChanges::PlayersFile::BINDINGS ? keptBack
                                                                                             : LinesInPlace{};
                                    },
                                    [](bool, bool) {}});
    RunAsPlayer("bind g echo-g; bind F4 echo-F4; teambind spectators F4 echo-spectators-F4");
    Com_WriteChangedConfiguration();
    Com_SetConfigurationWriteHooks({});

    const std::string written = fs.Home().Read("config/keybindings.cfg");
    EXPECT_THAT(written, HasSubstr("bind       F4 echo-F4\nbind       hw:g echo-g\n"))
        << "the writer's own, in text order";
    RunAsPlayer("unbindall; exec -q keybindings.cfg");
    const auto bound = [](std::string_view key, int team) {
        return Keyboard::GetBinding(Keyboard::StringToKey(key), team, false).value_or("(none)");
    };
    EXPECT_EQ(bound("g", Keyboard::BIND_TEAM_DEFAULT), "echo-g") << written;
    EXPECT_EQ(bound("g", Keyboard::BIND_TEAM_ALIENS), "echo aliens-g") << written;
    EXPECT_EQ(bound("g", Keyboard::BIND_TEAM_HUMANS), "echo-humans-g") << written;
    EXPECT_EQ(bound("h", Keyboard::BIND_TEAM_DEFAULT), "echo-h") << written;
    EXPECT_EQ(bound("F4", Keyboard::BIND_TEAM_SPECTATORS), "echo-spectators-F4") << written;
}

// What a package or a module set that would take the files past the size exec runs is left out, the largest first;
// what the player set all stays, and the files still run.
TEST_F(ConfigFiles, TheWriterLeavesOutWhatOthersSetToStayUnderTheScriptBound)
{
    constexpr int PACKAGE_VALUES = 600;
    std::string script = "set t.big " + std::string(8 << 10, 'p') + "\n";
    for (int i = 0; i < PACKAGE_VALUES; i++) {
        script += Str::Format("seta t.package%d $t.big$\n", i);
    }
    RunAsPackage(script);
    {
        const Cmd::ModuleRequestScope module;
        Cvar::SetValue("t.package0", std::string(100, 'm')); // the module's now, and smaller than the package's
        Cvar_Get("t.module", "", Cvar::ARCHIVE);
        Cvar::SetValue("t.module", std::string(9 << 10, 'm'));
    }
    RunAsPlayer("seta t.mine " + std::string(4 << 10, 'y') + "; bind F1 mine");
    for (int i = 0; i < 300; i++) {
        Keyboard::SetBinding(Keyboard::Key::FromCharacter(0x100 + i), Keyboard::BIND_TEAM_HUMANS,
                             std::string(15 << 10, 'b'), {Keyboard::Keep::SAVED, {.package = true}});
    }

    const Support::LogCapture log;
    cvar_modifiedFlags |= Cvar::ARCHIVE;
    Com_WriteChangedConfiguration();
    const std::string autogen = fs.Home().Read("config/autogen.cfg");
    const std::string bindings = fs.Home().Read("config/keybindings.cfg");
    // Others' lines fill at most half of the bound, which leaves the other half for the player's own.
    EXPECT_LE(std::ssize(autogen), Cmd::MAX_SCRIPT_SIZE / 2);
    EXPECT_GT(std::ssize(autogen), Cmd::MAX_SCRIPT_SIZE / 2 - (9 << 10));
    EXPECT_THAT(autogen, HasSubstr("seta t.mine yyyy"));
    EXPECT_THAT(autogen, HasSubstr("seta t.package0 mmmm"));
    EXPECT_THAT(autogen, Not(HasSubstr("seta t.module ")));
    EXPECT_LE(std::ssize(bindings), Cmd::MAX_SCRIPT_SIZE / 2);
    EXPECT_THAT(bindings, HasSubstr("bind       F1 mine\n"));
    EXPECT_THAT(log.Text(), HasSubstr("Leaving out of autogen.cfg what a package or module set, the largest first, to "
                                      "keep it under 2097152 bytes: t.module, t.package"));
    EXPECT_THAT(log.Text(), HasSubstr("Leaving out of keybindings.cfg"));
    EXPECT_THAT(log.Text(), HasSubstr("more\n"));

    // The files run, and bring back what they kept.
    RunAsPlayer("seta t.mine no; exec -q autogen.cfg; exec -q keybindings.cfg");
    EXPECT_EQ(Cvar::GetValue("t.mine"), std::string(4 << 10, 'y'));
    EXPECT_EQ(Keyboard::GetBinding(Keyboard::StringToKey("F1"), Keyboard::BIND_TEAM_DEFAULT, false), "mine");

    // Written again with the same left out, it does not warn again.
    {
        const Support::LogCapture again;
        cvar_modifiedFlags |= Cvar::ARCHIVE;
        Com_WriteChangedConfiguration();
        EXPECT_THAT(again.Text(), Not(HasSubstr("Leaving out")));
    }

    // Read back, what the package set is the player's files' own, which the writer never leaves out: the player's
    // later settings still find room, and the file still runs.
    RunAsPlayer("seta t.grown " + std::string(12 << 10, 'g'));
    Com_WriteChangedConfiguration();
    EXPECT_THAT(fs.Home().Read("config/autogen.cfg"), HasSubstr("seta t.grown gggg"));
    EXPECT_THAT(Support::RunScript("exec -q autogen.cfg"), Not(HasSubstr("refused")));
}

// A player's file that exec refused for its size is set aside under a new name and a fresh one is written at the next
// save, so that the player's settings are saved again. autoexec.cfg, which the engine never writes, stays as it is.
TEST_F(ConfigFiles, APlayersFileTooLargeToRunIsSetAsideAndWrittenAfresh)
{
    const std::string tooLarge = "// old\n" + std::string(Cmd::MAX_SCRIPT_SIZE, 'x');
    for (const char* name : {"autogen.cfg", "keybindings.cfg", "autoexec.cfg"}) {
        fs.Home().Write(Str::Format("config/%s", name), tooLarge);
        EXPECT_THAT(Support::RunScript(Str::Format("exec -q %s", name)), HasSubstr("refused"));
    }
    fs.Home().Write("config/autogen.cfg.too-large", "// the first one set aside\n");

    const Support::LogCapture log;
    RunAsPlayer("seta t.after 1; bind F2 after");
    Com_WriteChangedConfiguration();
    EXPECT_THAT(log.Text(), HasSubstr("The player's autogen.cfg was too large to run: it is kept aside as "
                                      "autogen.cfg.too-large-2, and a fresh autogen.cfg is written"));
    EXPECT_THAT(log.Text(), HasSubstr("kept aside as keybindings.cfg.too-large,"));
    EXPECT_EQ(fs.Home().Read("config/autogen.cfg.too-large"), "// the first one set aside\n");
    EXPECT_EQ(fs.Home().Read("config/autogen.cfg.too-large-2"), tooLarge);
    EXPECT_EQ(fs.Home().Read("config/keybindings.cfg.too-large"), tooLarge);
    EXPECT_THAT(fs.Home().Read("config/autogen.cfg"), HasSubstr("seta t.after 1\n"));
    EXPECT_THAT(fs.Home().Read("config/keybindings.cfg"), HasSubstr("bind       F2 after\n"));

    // Once set aside, later saves write the fresh file in its place, and set nothing more aside.
    RunAsPlayer("seta t.after 2; writeconfig autoexec.cfg");
    Com_WriteChangedConfiguration();
    EXPECT_THAT(fs.Home().Read("config/autogen.cfg"), HasSubstr("seta t.after 2\n"));
    EXPECT_FALSE(fs.Home().Exists("config/autogen.cfg.too-large-3"));
    EXPECT_EQ(fs.Home().Read("config/autoexec.cfg"), tooLarge);
    EXPECT_FALSE(fs.Home().Exists("config/autoexec.cfg.too-large"));
}

// The player's teamconfig.cfg, which a module's change of team runs, runs as the start runs the player's files: as the
// player's, not as the module's.
TEST_F(ConfigFiles, TheTeamsFileThatAModulesChangeOfTeamRunsIsNotTheModules)
{
    fs.Home().Write("config/teamconfig.cfg", "t.whose");
    for (const int team : {2, 1}) {
        {
            const Cmd::ModuleRequestScope module;
            CL_ChangeTeam(team);
        }
        EXPECT_EQ(Support::RunScript(""), "execing 'teamconfig.cfg'\nthe player\n") << team;
    }
}

} // namespace
