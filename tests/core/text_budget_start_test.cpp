// Before the first engine frame, each owner's text of one run of the buffer is held to a count of the bytes it expands
// to, not to a time, so that the start does not depend on the machine's speed. No test here may let a frame begin.
#include "core/command/command.h"
#include "core/command/text_budget.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

#include <string>

namespace {

int packageRan = 0;
int playerRan = 0;
const Cmd::FunctionCmd countCmd("t.count", Cmd::BASE, "", [](const Cmd::Args&) {
    (Cmd::RunningCommandOwner().player ? playerRan : packageRan)++;
});

TEST(TextBudgetInTheStart, HoldsAnOwnersTextOfOneRunToTheBytesItExpandsTo)
{
    const Cmd::CommandOwner package{.package = true, .downloaded = Cmd::SourceOfDownloadedPackage("t_start_flood.hpk")};
    // Long commands, as a package's bindings of long values are once expanded.
    const std::string command = "t.count " + std::string(60'000, 'x');
    const int fit = static_cast<int>(Cmd::MAX_OWNER_START_BYTES / static_cast<int64_t>(command.size())) + 1;
    const Support::LogCapture log;
    for (int i = 0; i < fit + 40; i++) {
        Cmd::BufferOwnedCommandText(command, false, package);
        Cmd::BufferOwnedCommandText(command, false, {.player = true});
    }
    Cmd::ExecuteCommandBuffer();
    EXPECT_EQ(packageRan, fit);
    EXPECT_EQ(playerRan, fit + 40);
    EXPECT_THAT(log.Text(), testing::HasSubstr("The commands of a package's script (from t_start_flood.hpk) expanded "
                                               "to more than 33554432 bytes in one run of the start"));

    // The next run has the whole count again.
    packageRan = 0;
    Cmd::BufferOwnedCommandText(command, false, package);
    Cmd::ExecuteCommandBuffer();
    EXPECT_EQ(packageRan, 1);
}

} // namespace
