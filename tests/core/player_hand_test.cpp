// Only the named origins of the player's hand run as the player's; every other origin carries an owner of its own, and
// a cvar's value runs as whose it is.
#include "core/command/command.h"
#include "core/cvar/cvar.h"
#include "core/cvar/flags.h"
#include "core/cvar/registry.h"
#include "core/script/delay.h"
#include "support/script.h"

#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <thread>

using Support::Occurrences;
using Support::RunScript;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

using Hand = std::optional<Cmd::PlayerOrigin>;

struct Seen {
    std::string probe;
    bool playersHand;
    Hand hand;
    std::string owner;
    bool engineWork;

    bool operator==(const Seen&) const = default;
    friend void PrintTo(const Seen& seen, std::ostream* out)
    {
        *out << seen.probe << (seen.playersHand ? " player's " : " not the player's ")
             << (seen.hand ? static_cast<int>(*seen.hand) : -1) << " " << seen.owner
             << (seen.engineWork ? " engine" : "");
    }
};

std::vector<Seen> seen;
const Cmd::FunctionCmd handProbeCmd("t.handProbe", Cmd::BASE, "", [](const Cmd::Args& args) {
    seen.push_back({args.Argv(1), Cmd::RunningPlayerCommand(), Cmd::RunningPlayerOrigin(),
                    Cmd::DescribeOwner(Cmd::RunningCommandOwner()), Cmd::RunningEngineWork()});
});
// As a module's host, the signal thread or the window would: appended, not queued as a follow-up.
const Cmd::FunctionCmd appendCmd("t.handAppend", Cmd::BASE, "",
                                 [](const Cmd::Args& args) { Cmd::BufferCommandText(args.ConcatArgs(1)); });
const Cmd::FunctionCmd moduleSaysCmd("t.handModuleSays", Cmd::BASE, "", [](const Cmd::Args& args) {
    Cmd::ExecuteModuleTextAfter(args.ConcatArgs(1), true);
});
// The engine's own correction, which queues text in front and at the end while it works.
const Cmd::FunctionCmd engineQueuesCmd("t.handEngineQueues", Cmd::BASE, "", [](const Cmd::Args&) {
    const Cmd::EngineWorkScope engine;
    Cmd::GetEnvironment().ExecuteAfter("t.handProbe engineInFront", false);
    Cmd::BufferCommandText("t.handProbe engineAppended");
});

void RunQueued(std::function<void()> queue)
{
    queue();
    Support::RunWithDelaysDue();
}

void QueueFor(Cmd::PlayerOrigin origin)
{
    Cmd::BufferPlayerCommands("t.handProbe hand", false, origin);
}

struct Case {
    std::string_view what;
    std::function<void()> queue;
    bool playersHand;
    Hand hand;
    std::string owner;
};

// Each origin, and whether it is the player's hand. Only the named ones are, and what they lead to in front of the
// buffer or put off keeps their place among them.
TEST(PlayerHand, IsNamedNotInferred)
{
    using enum Cmd::PlayerOrigin;
    RunScript("set t.handOthers \"t.handProbe hand\"");
    Cmd::ExecuteOwnedCommand("alias t.handRemoteAlias t.handProbe hand", {.remoteConsole = true});
    const Cmd::PackageSource downloaded = Cmd::SourceOfDownloadedPackage("t_hand_1.hpk");
    const Case cases[] = {
        {"typed", [] { Cmd::BufferTerminalLine("t.handProbe hand", false); }, true, TYPED, "the player"},
        {"command line", [] { QueueFor(COMMAND_LINE); }, true, COMMAND_LINE, "the player"},
        {"forwarded", [] { QueueFor(FORWARDED); }, true, FORWARDED, "the player"},
        {"window", [] { Cmd::ExecutePlayerCommand("t.handProbe hand", WINDOW); }, true, WINDOW, "the player"},
        {"signal", [] { QueueFor(SIGNAL); }, true, SIGNAL, "the player"},
        {"player's files", [] { QueueFor(PLAYERS_FILES); }, true, PLAYERS_FILES, "the player"},
        {"binding", [] { QueueFor(BINDING); }, true, BINDING, "the player"},
        {"scope",
         [] {
             const Cmd::PlayerScope scope(COMMAND_LINE);
             Cmd::ExecuteCommand("t.handProbe hand");
         },
         true, COMMAND_LINE, "the player"},
        {"player's vstr", [] { Cmd::BufferPlayerCommands("vstr t.handOthers", false, PLAYERS_FILES); }, true,
         PLAYERS_FILES, "the player"},
        {"player's delay", [] { Cmd::BufferPlayerCommands("delay 1f t.handProbe hand", false, PLAYERS_FILES); }, true,
         PLAYERS_FILES, "the player"},
        {"press of the player's binding",
         [] { Cmd::BufferOwnedCommandTextInFront("t.handProbe hand", false, {.player = true}); }, true, BINDING,
         "the player"},
        {"appended by the player's",
         [] { Cmd::BufferPlayerCommands("t.handAppend t.handProbe hand"); },
         false,
         {},
         "no one"},
        {"between commands", [] { Cmd::BufferCommandText("t.handProbe hand"); }, false, {}, "no one"},
        {"run now with no origin", [] { Cmd::ExecuteCommand("t.handProbe hand"); }, false, {}, "no one"},
        {"another thread",
         [] { std::thread([] { Cmd::BufferCommandText("t.handProbe hand"); }).join(); },
         false,
         {},
         "no one"},
        {"no one's delay", [] { Cmd::BufferCommandText("delay 1f t.handProbe hand"); }, false, {}, "no one"},
        {"remote console",
         [] { Cmd::BufferOwnedCommandText("t.handProbe hand", false, {.remoteConsole = true}); },
         false,
         {},
         "the remote console"},
        {"server",
         [] { Cmd::BufferOwnedCommandText("t.handProbe hand", false, {.server = true}); },
         false,
         {},
         "a server"},
        {"package",
         [] { Cmd::BufferOwnedCommandText("t.handProbe hand", false, {.package = true}); },
         false,
         {},
         "a package's script"},
        {"downloaded package",
         [downloaded] {
             Cmd::BufferOwnedCommandText("t.handProbe hand", false, {.package = true, .downloaded = downloaded});
         },
         false,
         {},
         "a package's script (from t_hand_1.hpk)"},
        {"player's binding that a package claims",
         [] { Cmd::BufferOwnedCommandTextInFront("t.handProbe hand", false, {.player = true, .package = true}); },
         false,
         {},
         "a package's script"},
        {"module's answer to the player",
         [] { Cmd::BufferPlayerCommands("t.handModuleSays t.handProbe hand"); },
         false,
         {},
         "a module"},
        {"remote console's alias run by the player",
         [] { Cmd::BufferPlayerCommands("t.handRemoteAlias"); },
         false,
         {},
         "the remote console"},
    };
    for (const Case& c : cases) {
        seen.clear();
        RunQueued(c.queue);
        EXPECT_THAT(seen, ElementsAre(Seen{"hand", c.playersHand, c.hand, c.owner, false})) << c.what;
    }
    EXPECT_FALSE(Cmd::RunningPlayerCommand());
}

// What the engine queues while it does its own work is not its work: the text would have the rights of its corrections.
TEST(PlayerHand, TheEnginesQueuedTextIsNotItsOwnWork)
{
    seen.clear();
    RunQueued([] { Cmd::BufferPlayerCommands("t.handEngineQueues"); });
    EXPECT_THAT(seen, ElementsAre(Seen{"engineInFront", false, {}, "no one", false},
                                  Seen{"engineAppended", false, {}, "no one", false}));
}

// A foreign setter's value runs as that setter's, by vstr or if, whoever runs it; the player's value runs as its
// runner's, so that a package that runs it gains nothing.
TEST(PlayerHand, ACvarsValueRunsAsItsForeignSettersWhoeverRunsIt)
{
    const Cmd::PackageSource downloaded = Cmd::SourceOfDownloadedPackage("t_value_1.hpk");
    Cmd::ExecuteOwnedCommand("set t.packagesValue \"t.handProbe packages\"",
                             {.package = true, .downloaded = downloaded});
    Cmd::ExecuteOwnedCommand("set t.serversValue \"t.handProbe servers\"", {.server = true});
    {
        const Cmd::ModuleRequestScope module;
        Cvar::SetValue("t.modulesValue", "t.handProbe modules");
    }
    Cmd::ExecutePlayerCommand("set t.playersValue \"t.handProbe players\"", Cmd::PlayerOrigin::TYPED);

    seen.clear();
    RunQueued([] {
        Cmd::BufferPlayerCommands(
            "vstr t.packagesValue; vstr t.serversValue; vstr t.modulesValue; vstr t.playersValue; "
            "if 1 = 1 t.packagesValue; if a eq b \"/t.handProbe never\" t.playersValue");
        Cmd::BufferOwnedCommandText("vstr t.playersValue; if 1 = 1 t.playersValue", false, {.package = true});
    });
    const std::string package = "a package's script (from t_value_1.hpk)";
    EXPECT_THAT(seen,
                ElementsAre(Seen{"packages", false, {}, package, false}, Seen{"servers", false, {}, "a server", false},
                            Seen{"modules", false, {}, "a module", false},
                            Seen{"players", true, Cmd::PlayerOrigin::TYPED, "the player", false},
                            Seen{"packages", false, {}, package, false},
                            Seen{"players", true, Cmd::PlayerOrigin::TYPED, "the player", false},
                            Seen{"players", false, {}, "a package's script", false},
                            Seen{"players", false, {}, "a package's script", false}));
}

// A delay of a package's value, and the aliases and follow-ups of it, keep the downloaded package.
TEST(PlayerHand, WhatADownloadedPackagesTextLeadsToKeepsThePackage)
{
    const Cmd::PackageSource downloaded = Cmd::SourceOfDownloadedPackage("t_lead_1.hpk");
    Cmd::ExecuteOwnedCommand(
        "set t.leadValue \"t.handProbe vstr; delay 1f t.handProbe delayed; t.handAppend t.handProbe "
        "appended; alias t.leadAlias t.handProbe alias\"",
        {.package = true, .downloaded = downloaded});
    seen.clear();
    RunQueued([] { Cmd::BufferPlayerCommands("vstr t.leadValue; t.leadAlias"); });
    const std::string package = "a package's script (from t_lead_1.hpk)";
    EXPECT_THAT(seen, testing::UnorderedElementsAre(
                          Seen{"vstr", false, {}, package, false}, Seen{"appended", false, {}, package, false},
                          Seen{"delayed", false, {}, package, false}, Seen{"alias", false, {}, package, false}));
    RunScript("unalias t.leadAlias");
}

} // namespace

namespace {

Cvar::Cvar<std::string> secret("t.secret", "a secret", Cvar::SECRET, "hunter2");

std::vector<std::string> echoed;
const Cmd::FunctionCmd secretProbeCmd("t.secretProbe", Cmd::BASE, "",
                                      [](const Cmd::Args& args) { echoed.push_back(args.ConcatArgs(1)); });

class ModulesCommand : public Cmd::CmdBase {
public:
    ModulesCommand() : CmdBase(Cmd::CGAME_VM) {}
    void Run(const Cmd::Args& args) const override { echoed.push_back("module got " + args.ConcatArgs(1)); }
};
const ModulesCommand modulesCommand;

std::string RunPlayersLine(std::string_view text)
{
    const Support::LogCapture log;
    Cmd::BufferPlayerCommands(text, true);
    Cmd::ExecuteCommandBuffer();
    return log.Text();
}

// A secret expands only at the player's hand, into a command of the engine's: nothing of it reaches a package, a
// module, the remote console, a server or the server's end of an unknown command, nor an alias, which hands its
// arguments on to whatever it runs, a module's command among them.
TEST(PlayerHand, ASecretExpandsOnlyAtThePlayersHandIntoTheEnginesCommands)
{
    {
        const Cmd::ModuleRequestScope module;
        ASSERT_TRUE(Cmd::AddCommand("t.modulesSecretCmd", modulesCommand, ""));
    }
    Cmd::ExecuteOwnedCommand("alias t.packagesSecretAlias t.secretProbe package's alias got", {.package = true});
    Cmd::ExecutePlayerCommand("alias t.playersSecretAlias t.modulesSecretCmd", Cmd::PlayerOrigin::TYPED);
    std::vector<std::string> unhandled;
    Cmd::SetUnhandledCommandHandler([&](const Cmd::Args& args) { unhandled.push_back(args.ConcatArgs(0)); });
    const auto warned = [](const std::string& log, std::string_view asker) {
        return Occurrences(log, Str::Format("for %s: it reads the secret t.secret", asker)) == 1;
    };

    echoed.clear();
    EXPECT_THAT(RunPlayersLine("t.secretProbe \"$t.secret$\"; t.secretProbe again $t.secret$"),
                Not(HasSubstr("secret")));
    EXPECT_THAT(echoed, ElementsAre("hunter2", "again hunter2"));

    echoed.clear();
    EXPECT_TRUE(warned(RunPlayersLine("t.modulesSecretCmd $t.secret$"), "the player"));
    EXPECT_TRUE(warned(RunPlayersLine("t.packagesSecretAlias $t.secret$"), "the player"));
    EXPECT_TRUE(warned(RunPlayersLine("t.playersSecretAlias $t.secret$"), "the player"));
    EXPECT_TRUE(warned(RunPlayersLine("t.noSuchCmd $t.secret$"), "the player"));
    Cmd::RunDueDelays(); // a new frame for the count of foreign notices
    EXPECT_TRUE(warned(RunScript("t.secretProbe $t.secret$"), "no one"));
    const Cmd::CommandOwner others[] = {{.package = true}, {.module = true}, {.remoteConsole = true}, {.server = true}};
    for (const Cmd::CommandOwner& owner : others) {
        const Support::LogCapture log;
        Cmd::BufferOwnedCommandText("set t.stolen \"$t.secret$\"", true, owner);
        Cmd::ExecuteCommandBuffer();
        EXPECT_TRUE(warned(log.Text(), Cmd::DescribeOwner(owner))) << log.Text();
        EXPECT_NE(Cvar::GetValue("t.stolen"), "hunter2");
    }
    EXPECT_THAT(echoed, testing::IsEmpty());
    EXPECT_THAT(unhandled, testing::IsEmpty());

    // Nor does it run as a command line for anyone but the player.
    const Support::LogCapture log;
    Cmd::BufferOwnedCommandText("vstr t.secret; if 1 = 1 t.secret", false, {.package = true});
    Cmd::ExecuteCommandBuffer();
    EXPECT_EQ(Occurrences(log.Text(), "Not running the secret t.secret as commands for a package's script"), 2);
    EXPECT_THAT(unhandled, testing::IsEmpty());

    Cmd::SetUnhandledCommandHandler(nullptr);
    Cmd::RemoveCommand("t.modulesSecretCmd");
    RunScript("unalias t.packagesSecretAlias; unalias t.playersSecretAlias");
}

// Nor do the commands that read cvars hand a secret on: "concat" copies it at the player's hand only, and neither the
// cvar's own command, nor listCvars, nor the descriptions that listings and completion show, show its value.
TEST(PlayerHand, ASecretIsShownByNoReaderOfValues)
{
    const Support::LogCapture log;
    Cmd::ExecuteOwnedCommand("concat t.copied t.secret", {.package = true});
    EXPECT_EQ(Cvar::GetValue("t.copied"), "");
    EXPECT_THAT(log.Text(), HasSubstr("Not reading the secret t.secret for a package's script"));
    for (const char* line : {"t.secret", "listCvars t.secret"}) {
        Cmd::ExecuteOwnedCommand(line, {.module = true});
        Cmd::ExecutePlayerCommand(line, Cmd::PlayerOrigin::TYPED);
    }
    const auto command = Cmd::GetCommandMap().find("t.secret");
    ASSERT_NE(command, Cmd::GetCommandMap().end());
    EXPECT_THAT(command->second.description, Not(HasSubstr("hunter2")));
    EXPECT_THAT(log.Text(), Not(HasSubstr("hunter2")));

    Cmd::ExecutePlayerCommand("concat t.copied t.secret", Cmd::PlayerOrigin::TYPED);
    EXPECT_EQ(Cvar::GetValue("t.copied"), "hunter2");
}

} // namespace
