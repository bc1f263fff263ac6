// Whose time the calls into a real module are, in the account of the time the modules keep the engine, when the
// engine's work that a command asked for makes them: the module's own, unless another owner's command asked.
#include "core/command/command.h"
#include "core/command/text_budget.h"
#include "core/script/delay.h"
#include "vm/hold_account.h"
#include "vm/host_fixture.h"
#include "vm/probe/messages.h"

#include <gtest/gtest.h>

namespace {

using Clock = VM::HoldAccount::Clock;

// Far past the floor of a frame, so that the call counts wherever it counts.
constexpr int CALL_MS = 100;

class EngineWorkAccount : public HostFixture {
public:
    static ProbeHost& Probe() { return host; }

protected:
    // A frame of the engine's and of the text's, in which the module's calls start afresh against the floor.
    static void NewFrame()
    {
        VM::BeginEngineFrame();
        Cmd::RunDueDelays();
    }

    static Clock::duration Held() { return VM::EngineHoldAccount().Held("probe", Clock::now()); }
};

// Stand in for the engine's work: a restart, which starts the module anew within it, and a map's start, which the
// module's start in the new level follows some frames later.
const Cmd::FunctionCmd restartCmd("vid_restart", Cmd::BASE, "", [](const Cmd::Args&) {
    EngineWorkAccount::Probe().SendLoadMsg<Probe::BusyMsg>(CALL_MS);
});
const Cmd::FunctionCmd mapCmd("map", Cmd::BASE, "", [](const Cmd::Args&) {});

const Cmd::CommandOwner ASKER{.package = true, .downloaded = Cmd::SourceOfDownloadedPackage("t_asker.hpk")};

TEST_F(EngineWorkAccount, CountsTheCallsOfTheEnginesWorkForTheOwnerThatAskedForIt)
{
    host.Start(VM::TYPE_NACL);
    const std::tuple<const char*, Cmd::CommandOwner, bool> cases[] = {
        {"the player's", {.player = true}, true},
        {"the module's own", host.Owner(), true},
        {"a package's script's", ASKER, false},
    };
    for (const auto& [whose, owner, counts] : cases) {
        SCOPED_TRACE(whose);
        NewFrame();
        VM::EngineHoldAccount().Reset();
        Cmd::ExecuteOwnedCommand("vid_restart", owner);
        EXPECT_EQ(Held() > Clock::duration{}, counts);
    }
    host.Stop();
}

// The package's map start leads to the module's start two frames later, which is the package's too; a load after that
// frame is the module's own again.
TEST_F(EngineWorkAccount, CountsTheLoadsThatFollowAnothersEngineWorkForThatOwner)
{
    host.Start(VM::TYPE_NACL);
    VM::EngineHoldAccount().Reset();
    Cmd::ExecuteOwnedCommand("map", ASKER);
    NewFrame();
    NewFrame();
    host.SendLoadMsg<Probe::BusyMsg>(CALL_MS);
    EXPECT_EQ(Held(), Clock::duration{});
    host.SendMsg<Probe::BusyMsg>(CALL_MS);
    EXPECT_GT(Held(), Clock::duration{}) << "a frame's call";

    NewFrame();
    VM::EngineHoldAccount().Reset();
    host.SendLoadMsg<Probe::BusyMsg>(CALL_MS);
    EXPECT_GT(Held(), Clock::duration{}) << "a later load";
    host.Stop();
}

} // namespace
