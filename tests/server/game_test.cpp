// A client's whole stay on a server that runs the stand-in game.
#include "core/log/target.h"
#include "core/text/info_string.h"
#include "server/clients/server_commands.h"
#include "server/game/game_vm.h"
#include "server/map/config_strings.h"
#include "server/server.h"
#include "server/server_fixture.h"
#include "shared/config_strings.h"
#include "support/drop.h"
#include "vm/call_allowance.h"

#include <chrono>
#include <future>

using testing::HasSubstr;

// The parameter goes into vm.sgame.type, so the whole stay is played once for each kind, 0 to 3;
// the end of testing::Range is not included.
class ModuleKindTest : public ServerTest, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(AllKinds, ModuleKindTest, testing::Range(0, 4));

TEST_P(ModuleKindTest, ClientPlaysThroughRestartAndMapChange)
{
    // Has to come before the map starts, because that is when the module is loaded.
    Set("vm.sgame.type", std::to_string(GetParam()));
    StartMap();
    RemoteClient& ada = Join();
    EXPECT_EQ(Info_ValueForKey(ada.configstrings[CONFIGSTRING_SERVERINFO], "mapname"), "rooms");
    EXPECT_THAT(ada.configstrings[CONFIGSTRING_SYSTEMINFO], HasSubstr("map-rooms_1_"));
    EXPECT_EQ(ada.configstrings[Game::CONFIGSTRING_PLAYERS], "Ada");
    // The first snapshot has no earlier one to build on; later ones are deltas from the one just
    // before, at distance 1.
    EXPECT_EQ(ada.snapshot->deltaDistance, 0);

    // Run after the join, the restart and the map change. Finding the player at -400 each time
    // shows that it was spawned anew, since the walk before ended beyond -320.
    const auto expectToWalkFromTheStart = [&] {
        EXPECT_NEAR(ada.snapshot->ps.origin.x, -400, 1);
        ada.input.forwardmove = 127;
        Run(20);
        // Let go of the key, or the player would already be walking when the next start position
        // is checked.
        ada.input.forwardmove = 0;
        EXPECT_GT(ada.snapshot->ps.origin.x, -320);
        EXPECT_NEAR(ada.snapshot->ps.origin.z, 24, 0.2);
        EXPECT_EQ(ada.snapshot->deltaDistance, 1);
    };
    expectToWalkFromTheStart();
    EXPECT_LE(ada.snapshot->ps.ping, FRAME_MSEC);

    // Kept from before the restart. The parity bit has to flip exactly once: if the second
    // map_restart of the line were carried out too, it would flip back and the comparison would
    // fail.
    const int flags = ada.snapshot->flags;
    Console("map_restart; map_restart");
    Run();
    EXPECT_EQ(std::ranges::count(ada.serverCommands, "map_restart\n"), 1);
    EXPECT_EQ(ada.snapshot->flags, flags ^ SNAPBIT_SERVER_PARITY);
    // A restart keeps the client's game state; a new map, below, sends another.
    EXPECT_EQ(ada.gameStates, 1);
    expectToWalkFromTheStart();

    StartMap();
    ASSERT_TRUE(RunUntil([&] { return ada.gameStates == 2 && ada.snapshot; }));
    expectToWalkFromTheStart();

    SV_Shutdown("Time for bed");
    // No frames run after the shutdown, so the client is told to read what was sent.
    ada.ReadPackets();
    EXPECT_TRUE(ada.Heard("print \"Time for bed\""));
    EXPECT_TRUE(ada.Heard("disconnect"));
    EXPECT_EQ(Console("status"), "Server is not running.\n\n");
}

// Calls the function on another thread when a line is logged that begins with the text, and waits for it a while.
class OnLine final : private Log::Target {
public:
    OnLine(std::string start, std::function<void()> function) : start(std::move(start)), function(std::move(function))
    {
        // Done in the body, when the text and the function are already in place, since lines may
        // arrive from here on.
        previous = Log::RegisterTarget(Log::TargetSlot::GraphicalConsole, this);
    }
    ~OnLine() override
    {
        // Taken off the log before waiting, so no further line starts anything while the object
        // goes away. The wait then keeps the members alive until the function has returned.
        Log::RegisterTarget(Log::TargetSlot::GraphicalConsole, previous);
        if (called.valid()) {
            called.wait();
        }
    }

private:
    bool Process(const std::vector<Log::Event>& events) override
    {
        // The last is the one being logged now; the others waited for a target.
        if (!called.valid() && events.back().text.starts_with(start)) {
            // From here on the future is valid, which keeps later lines from calling the function
            // again.
            called = std::async(std::launch::async, function);
            called.wait_for(std::chrono::seconds(5)); // or it may wait for this very log
        }
        return true;
    }

    std::string start;
    std::function<void()> function;
    std::future<void> called;
    // Whoever had the slot before; it gets it back in the destructor.
    Log::Target* previous;
};

TEST_F(ServerTest, AGoodbyeFromAnotherThreadWaitsForNoMapChangeAndSaysNothing)
{
    StartMap();
    RemoteClient& ada = Join();
    {
        // The inner scope ends after the map has started and waits for the goodbye to return. The
        // check below thus proves that it said nothing, not that it was still to come.
        const OnLine duringTheChange("----- Server Initialization", [] { SV_SayGoodbye("Too early"); });
        StartMap();
    }
    ASSERT_TRUE(RunUntil([&] { return ada.gameStates == 2 && ada.snapshot; }));
    EXPECT_FALSE(ada.Heard("disconnect"));

    // The future is waited for, so the goodbye is over before the client reads.
    std::async(std::launch::async, [] { SV_SayGoodbye("Now"); }).wait();
    ada.ReadPackets();
    EXPECT_TRUE(ada.Heard("print Now"));
    EXPECT_TRUE(ada.Heard("disconnect"));
}

TEST_F(ServerTest, RestartStartsNoModuleThatIsNotRunning)
{
    StartMap();
    // Stops the module without the server's knowledge. The restart then has to fail at its first
    // call rather than bring up a new module.
    gvm.GameShutdown(false);
    EXPECT_THAT(Support::DropMessage([&] { Console("map_restart"); }), testing::StartsWith("IPC: "));
    EXPECT_FALSE(gvm.IsRunning());
}

TEST_F(ServerTest, ShutDoorHidesWhatIsBehindIt)
{
    StartMap();
    RemoteClient& west = Join();
    RemoteClient& east = Join();
    const auto seesEast = [&] { return west.snapshot->entities.contains(east.clientNum); };
    EXPECT_FALSE(seesEast());
    EXPECT_TRUE(west.snapshot->entities.contains(DOOR) && east.snapshot->entities.contains(DOOR));
    // Here a clear bit is an area that can be seen: 0xFE shows area 0, and the open door adds area
    // 1, giving 0xFC.
    EXPECT_EQ(west.snapshot->areaMask, std::vector<uint8_t>{0xFE});

    // Nobody touches the door but the walking player: it opens as east comes near and shuts again
    // after east has gone back.
    east.input.forwardmove = 127;
    ASSERT_TRUE(RunUntil(seesEast));
    EXPECT_EQ(west.snapshot->areaMask, std::vector<uint8_t>{0xFC});
    EXPECT_TRUE(RunUntil([&] { return east.snapshot->ps.origin.x < -40; }));
    east.input.forwardmove = -127;
    EXPECT_TRUE(RunUntil([&] { return !seesEast(); }));

    // The portal's count survives a restart, so one with the door open must not leave it open.
    east.input.forwardmove = 127;
    ASSERT_TRUE(RunUntil(seesEast));
    // Without this, east would walk to the door again after the restart and open it.
    east.input.forwardmove = 0;
    Console("map_restart");
    Run(2);
    EXPECT_FALSE(seesEast());
}

TEST_F(ServerTest, ConfigStringsOfAnySizeArrive)
{
    StartMap();
    RemoteClient& ada = Join();
    const struct {
        std::string text;
        size_t commands;
    } cases[] = {
        {std::string(959, 'a'), 1},  {std::string(960, 'b'), 2},   {std::string(2000, 'c'), 3},
        {std::string(600, '\\'), 2}, {std::string(3000, '\\'), 6}, {"", 1},
    };
    // Up to 959 plain characters fit one command, and one more takes two. Backslashes need more
    // room, so 600 of them already take two. An empty string still takes one, or the client would
    // keep the old text.
    for (const auto& [text, commands] : cases) {
        // The count below is to cover this string alone.
        ada.serverCommands.clear();
        SV_SetConfigstring(1023, text);
        EXPECT_TRUE(RunUntil([&, &text = text] { return ada.configstrings[1023] == text; })) << text.size();
        EXPECT_EQ(ada.serverCommands.size(), commands) << text.size();
    }
}

TEST_F(ServerTest, OverflowsDropOnlyThatClient)
{
    StartMap();
    RemoteClient& ada = Join();
    RemoteClient& bob = Join("\\name\\Bob");
    // Lets the commands from joining be acknowledged, so that the loop starts from an empty queue.
    Run(2);
    // No frame runs in between, so nothing is acknowledged and the queue is exactly full. That is
    // still allowed; the next command is the one too many.
    for (int i = 0; i < MAX_RELIABLE_COMMANDS; i++) {
        SV_SendServerCommand(&svs.clients[1], "print x");
    }
    EXPECT_EQ(svs.clients[1].state, CS_ACTIVE);
    SV_SendServerCommand(&svs.clients[1], "print x");
    Run(4);
    EXPECT_TRUE(bob.Heard("disconnect \"Server command overflow\"\n"));
    EXPECT_TRUE(ada.Heard("print Bob\"^* \"\"Server command overflow\"\"\n\""));
    // The slot is not free at once after the drop, hence the wait.
    EXPECT_TRUE(RunUntil([&] { return svs.clients[1].state == CS_FREE; }));

    for (int index = 100; index < 110; index++) {
        // Written straight into the server's table, so Ada is sent nothing. Only a newcomer's game
        // state has to carry all 80,000 characters, which is too much for it.
        sv.configstrings[index] = std::string(8000, 'x');
    }
    RemoteClient& late = AddClient();
    late.Connect();
    EXPECT_TRUE(RunUntil([&] { return late.Heard("disconnect \"Msg overflowed\""); }));
    EXPECT_EQ(late.gameStates, 0);
    EXPECT_EQ(svs.clients[0].state, CS_ACTIVE);
}

TEST_F(ServerTest, SilentClientTimesOutOnTheSixthLateFrame)
{
    Set("sv_timeout", "1");
    StartMap();
    Join().talking = false;
    // A full second of frames and four more leave the client in; the single frame after them
    // removes it.
    Run(1000 / FRAME_MSEC + 4);
    EXPECT_EQ(svs.clients[0].state, CS_ACTIVE);
    Run();
    EXPECT_EQ(svs.clients[0].state, CS_FREE);
}

TEST_F(ServerTest, FloodLimitSparesTheEnginesCommands)
{
    Set("sv_floodProtect", "1");
    StartMap();
    RemoteClient& ada = Join();
    ada.serverCommands.clear();
    // The second line of chat comes too soon and is lost. The other two arrive later still and are
    // carried out, so the limit does not hold up a change of name.
    for (const char* command : {"say one", "say two", "scores", "userinfo \\\\name\\\\Eve"}) {
        ada.Command(command);
    }
    // After 800 milliseconds chat is accepted again, now under the new name.
    Run(800 / FRAME_MSEC);
    ada.Command("say three");
    Run();
    EXPECT_THAT(ada.serverCommands, testing::ElementsAre(HasSubstr("Ada^*: one"), HasSubstr("Unknown command scores"),
                                                         "cs 2 Eve\n", HasSubstr("Eve^*: three")));
}

TEST_F(ServerTest, ChatterCannotOverflowTheOthers)
{
    StartMap();
    RemoteClient& ada = Join();
    RemoteClient& eve = Join();
    // She acknowledges nothing, so whatever has to reach her stays queued for the whole loop.
    ada.talking = false; // as while it loads a map
    for (int i = 0; i < 300; i++) {
        eve.Command("say hello");
        eve.Command(Str::Format("userinfo \\\\name\\\\Eve%d", i));
        Run();
    }
    ada.talking = true;
    // Of 300 names the last has to arrive; those in between may be left out, and so may chat.
    EXPECT_TRUE(RunUntil([&] { return ada.configstrings[Game::CONFIGSTRING_PLAYERS + 1] == "Eve299"; }));
    EXPECT_EQ(svs.clients[0].state, CS_ACTIVE);
}

TEST_F(ServerTest, SlotCountChangesOnlyWithAMapStartAndKeepsEveryone)
{
    Set("sv_maxclients", "100");
    Set("sv_privateClients", "12");
    StartMap();
    // 100 was asked for, 64 is the most there can be.
    EXPECT_EQ(SV_SlotCount(), 64);
    RemoteClient& ada = Join();
    // Slots 0 to 11 are private, so the first ordinary player gets number 12.
    EXPECT_EQ(ada.clientNum, 12);

    Set("sv_maxclients", "8");
    EXPECT_THAT(Console("status"), HasSubstr("players:  1 / 64\n"));
    // A plain restart keeps the slots, so with a changed count it becomes a full map start, and
    // Ada gets a second game state.
    EXPECT_THAT(Console("map_restart"), HasSubstr("sv_maxclients variable change — restarting."));
    // Eight would cut off Ada. Her slot is number 12, counted from zero, so 13 is the fewest that
    // keeps her.
    EXPECT_EQ(Cvar::GetValue("sv_maxclients"), "13");
    EXPECT_TRUE(RunUntil([&] { return ada.gameStates == 2 && ada.snapshot; }));
    EXPECT_THAT(Console("status"), testing::ContainsRegex("\n 12     0 +[0-9]+ 127.0.0.1 +[0-9]+ +Ada\n"));
}

TEST_F(ServerTest, FrameRateIsKeptInRangeAndTheRemainderCarried)
{
    StartMap();
    // Each call hands over 135 milliseconds. At 10 frames a second one frame of 100 runs and 35
    // are left; at 1000 these are added, giving 170; at 40 five frames of 25 run, making 125.
    for (const auto& [asked, used, advance] : {std::tuple("0", "10", 100), {"5000", "1000", 170}, {"40", "40", 125}}) {
        Set("sv_fps", asked);
        const int before = sv.time;
        VM::BeginEngineFrame();
        SV_Frame(135);
        EXPECT_EQ(Cvar::GetValue("sv_fps"), used);
        EXPECT_EQ(sv.time - before, advance);
    }
    // A map that cannot be found is refused before the running one is touched.
    EXPECT_THAT(Console("map nowhere"), HasSubstr("Can't find map nowhere"));
    EXPECT_EQ(sv.state, SMS_RUNNING);
}
