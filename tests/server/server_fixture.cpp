// Starts the server as the application does.
#include "server/server_fixture.h"

#include "content/world/compile.h"
#include "content/world/shapes.h"
#include "core/common.h"
#include "filesystem/roots.h"
#include "server/server.h"
#include "server/services.h"
#include "support/script.h"
#include "vm/call_allowance.h"

// Prepares the server once per process and gives each test the compiled map, cvar changes that are
// undone, and a frame loop. A test starts a map, adds clients and then steps Run, which takes the
// clients' packets to the server, runs one server frame on the advanced clock and lets the clients
// read the answers. The destructor shuts the server down before it puts the cvars back.
void CL_OnLocalMapStart() {}
void CL_SendBotDebugDrawCommands(std::vector<char>) {}

namespace {

std::string BuildRooms()
{
    Content::World world;
    const auto addCell = [&](float west, float east, int cluster, int area) {
        world.cells.push_back({{{west, -64, 0}, {east, 64, 128}}, cluster, area, "floor", "wall", "ceiling"});
    };
    addCell(-768, -512, 2, 0);
    addCell(-512, 0, 0, 0);
    addCell(0, 512, 1, 1);
    // Clusters 0 and 1 see each other, so between the two rooms only the areas, split at x = 0
    // where the door stands, can hide an entity.
    world.visibleClusters = {{0, 1}, {0, 1}, {2}};
    Content::EncloseCells(world);
    Content::AddBlock(world.submodels.emplace_back(), "door", {{-8, -64, 0}, {8, 64, 128}});
    world.entities = {
        {{"classname", "info_player_start"}, {"origin", "-400 0 25"}, {"angle", "0"}},
        {{"classname", "info_player_start"}, {"origin", "400 0 25"}, {"angle", "180"}},
        {{"classname", "func_door"}, {"model", "*1"}},
    };
    return Content::Compile(world).Bytes();
}

} // namespace

void ServerTest::SetUpTestSuite()
{
    // Each suite built on this fixture calls this, so the guard keeps a second one from preparing
    // the server twice.
    if (!com_sv_running) {
        Cvar_Set("net_enabled", "9"); // IPv4 without multicast
        Cvar_Set("net_ip", "127.0.0.1");
        Cvar_Set("net_port", "0");
        Com_CreateCommonCvars();
        Netchan_Prepare();
        SV_Prepare();
    }
}

ServerTest::ServerTest()
{
    static const std::string rooms = BuildRooms();
    fs.AddBuiltPaks();
    fs.AddPak("map-rooms_1.hpk", {{"maps/rooms.bsp", rooms}});
}

ServerTest::~ServerTest()
{
    SV_Shutdown("The test is over");
    const Cmd::EngineWorkScope engine; // some are the player's only
    for (const auto& [cvar, value] : previousCvars) {
        Cvar_Set(cvar, value);
    }
}

void ServerTest::Set(const std::string& cvar, std::string_view value)
{
    // try_emplace keeps the first value: for a cvar taken from 1 to 2 and then to 3, the
    // destructor puts back 1.
    previousCvars.try_emplace(cvar, Cvar::GetValue(cvar));
    const Cmd::EngineWorkScope engine; // some are the player's only
    Cvar_Set(cvar, value);
}

std::string ServerTest::Console(std::string_view command)
{
    com_frameTime += FRAME_MSEC;
    return Support::RunScript(command);
}

void ServerTest::StartMap()
{
    const std::string output = Console("devmap rooms");
    ASSERT_EQ(sv.state, SMS_RUNNING) << output;
}

void ServerTest::StartRelay()
{
    FS::pakPaths.push_back(RELAY_DIR "/pkg");
    Set("fs_extrapaks", "relay");
    StartMap();
}

RemoteClient& ServerTest::AddClient(const std::string& address)
{
    // A list never moves its elements, so references handed out earlier survive later additions.
    return clients.emplace_back(address);
}

RemoteClient& ServerTest::Join(std::string_view userinfo)
{
    RemoteClient& client = AddClient();
    EXPECT_EQ(client.Connect(userinfo), "connectResponse");
    EXPECT_TRUE(RunUntil([&] { return client.snapshot.has_value(); }));
    return client;
}

void ServerTest::Run(int frames)
{
    for (int frame = 0; frame < frames; frame++) {
        for (RemoteClient& client : clients) {
            if (client.talking) {
                client.Send(client.NextPacket());
                DeliverToServer();
            }
        }
        com_frameTime += FRAME_MSEC;
        VM::BeginEngineFrame();
        SV_Frame(FRAME_MSEC);
        for (RemoteClient& client : clients) {
            client.ReadPackets();
        }
    }
}

bool ServerTest::RunUntil(const std::function<bool()>& condition, int maxFrames)
{
    // The condition is tested before each frame, so one that already holds costs none, and once
    // more after the last.
    for (int frame = 0; frame < maxFrames && !condition(); frame++) {
        Run();
    }
    return condition();
}
