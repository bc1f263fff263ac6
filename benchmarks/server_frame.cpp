// How the time of a server frame grows with the number of clients.
#include "core/common.h"
#include "server/game/game_data.h"
#include "server/server.h"
#include "server/server_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int ENTITY_COUNT = 1000;

// A fifth of the entities is in view and moves.
struct CrowdedServer : ServerTest {
    static constexpr int FIRST_PROP = DOOR + 1;
    static constexpr int SEEN = 0, UNSEEN = 2; // clusters

    explicit CrowdedServer(int clientCount)
    {
        SetUpTestSuite();
        Set("sv_maxclients", "64");
        StartMap();
        for (int number = 0; number < clientCount; number++) {
            players.push_back(&Join());
        }
        sv.gameEntityCount = ENTITY_COUNT;
        for (int number = FIRST_PROP; number < ENTITY_COUNT; number++) {
            gameEntity_t& entity = SV_GentityNum(number) = {};
            entity.state.number = number;
            entity.isLinked = true;
            entity.clusterCount = 1;
            entity.clusters[0] = number % 5 ? UNSEEN : SEEN;
            entity.areaNum2 = 1;
        }
        Run(20);
    }
    void TestBody() override {}

    // The seconds that the server spends on packets and on the frame; the clients' work is left out.
    double Frame()
    {
        for (int number = FIRST_PROP; number < ENTITY_COUNT; number++) {
            SV_GentityNum(number).state.origin.x++;
        }
        for (RemoteClient* player : players) {
            player->ReadPackets();
            player->Send(player->NextPacket());
        }
        const auto start = std::chrono::steady_clock::now();
        DeliverToServer();
        com_frameTime += FRAME_MSEC;
        SV_Frame(FRAME_MSEC);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::vector<RemoteClient*> players;
};

void ServerFramePerClient(benchmark::State& state)
{
    const int clientCount = static_cast<int>(state.range(0));
    CrowdedServer server(clientCount);
    for (auto _ : state) {
        state.SetIterationTime(server.Frame() / clientCount);
    }
    if (SV_CountConnectedClients() != clientCount || server.players[0]->snapshot->entities.size() < ENTITY_COUNT / 6) {
        state.SkipWithError("the clients did not get their snapshots");
    }
}

BENCHMARK(ServerFramePerClient)->Arg(8)->Arg(64)->Iterations(40)->UseManualTime();

} // namespace
