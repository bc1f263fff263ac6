// Whose a delay is: its name within the bounds of names and bytes, and taken back only by its own kind of owner, or by
// the player's hand.
#include "core/command/command.h"
#include "core/script/delay.h"
#include "support/script.h"

#include <gmock/gmock.h>

using Support::RunScript;
using testing::HasSubstr;
using testing::UnorderedElementsAreArray;

namespace {

std::vector<std::string> fired;
const Cmd::FunctionCmd delayProbeCmd("t.delayProbe", Cmd::BASE, "",
                                     [](const Cmd::Args& args) { fired.push_back(args.Argv(1)); });

std::string RunAs(std::string_view text, const Cmd::CommandOwner& owner)
{
    const Support::LogCapture log;
    Cmd::BufferOwnedCommandText(text, false, owner);
    Cmd::ExecuteCommandBuffer();
    return log.Text();
}

std::string RunAsPlayer(std::string_view text)
{
    return RunAs(text, {.player = true});
}

std::vector<std::string> PendingNames()
{
    std::vector<std::string> names;
    for (const auto& [name, description] : Cmd::CompleteArgument(Cmd::Args("undelay t.kind"), 1)) {
        names.push_back(name);
    }
    return names;
}

TEST(DelayOwner, ANameIsWithinTheBoundOfNamesAndCountsInTheDelaysBytes)
{
    fired.clear();
    const std::string longest(Cmd::MAX_NAME_BYTES, 'n');
    EXPECT_THAT(RunAsPlayer("delay " + longest + "n 1f t.delayProbe tooLong"),
                HasSubstr("a delay's name may have only 256 bytes"));
    EXPECT_EQ(RunAsPlayer("delay " + longest + " 1f t.delayProbe longest"), "");
    Support::RunWithDelaysDue();
    EXPECT_THAT(fired, testing::ElementsAre("longest"));

    // A command that leaves 200 bytes of room: a delay of one byte fits, one with a longer name does not.
    constexpr size_t ROOM = 200;
    const std::string large((16 << 20) - ROOM, 'x');
    EXPECT_EQ(RunAsPlayer("delay 1000000 " + large), "");
    EXPECT_THAT(RunAsPlayer("delay " + std::string(ROOM, 'n') + " 1000000 y"), HasSubstr("have only 16777216 bytes"));
    EXPECT_EQ(RunAsPlayer("delay 1000000 y"), "");
    RunAsPlayer("undelayAll");
    EXPECT_EQ(RunAsPlayer("delay " + std::string(ROOM, 'n') + " 1000000 y"), "");
    RunAsPlayer("undelayAll");
}

// Each owner takes back only the delays of its own kind; a package's script and its modules are one kind, another
// downloaded package another. The player's hand takes back all.
TEST(DelayOwner, OnlyThePlayersHandTakesBackOthersDelays)
{
    const Cmd::CommandOwner downloaded{.package = true, .downloaded = Cmd::SourceOfDownloadedPackage("t_delays_1.hpk")};
    const std::pair<std::string, Cmd::CommandOwner> owners[] = {
        {"player", {.player = true}},
        {"package", {.package = true}},
        {"module", {.module = true}},
        {"server", {.server = true}},
        {"noone", {}},
        {"downloaded", downloaded},
        {"remote", {.remoteConsole = true}},
    };
    for (const auto& [name, owner] : owners) {
        RunAs("delay t.kind." + name + " 1000000 echo", owner);
    }
    const auto pending = [](std::vector<std::string> kinds) {
        for (std::string& kind : kinds) {
            kind = "t.kind." + kind;
        }
        return UnorderedElementsAreArray(kinds);
    };
    ASSERT_THAT(PendingNames(), pending({"player", "package", "module", "server", "noone", "downloaded", "remote"}));

    RunAs("undelay t.kind", {.module = true});
    EXPECT_THAT(PendingNames(), pending({"player", "server", "noone", "downloaded", "remote"}));
    RunAs("undelayAll", {});
    EXPECT_THAT(PendingNames(), pending({"player", "server", "downloaded", "remote"}));
    RunAs("undelay t.kind echo", {.server = true});
    RunAs("undelayAll", downloaded);
    EXPECT_THAT(PendingNames(), pending({"player", "remote"}));
    RunAsPlayer("undelay t.kind");
    EXPECT_THAT(PendingNames(), testing::IsEmpty());
}

} // namespace
