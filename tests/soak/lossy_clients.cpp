// A full server on a bad network, for five minutes of its own clock.
#include "core/text/strings.h"
#include "server/server_fixture.h"

#include <random>

// The game answers a command that it does not know by naming it, so each answer has made both ways reliably.
TEST_F(ServerTest, EveryReliableCommandArrivesOnceAndInOrderDespiteLoss)
{
    constexpr int FRAMES = 5 * 60 * 1000 / FRAME_MSEC;
    constexpr int FRAMES_PER_COMMAND = 50;
    constexpr double LOSS = 0.2;

    Set("sv_maxclients", "64");
    StartMap();
    std::vector<RemoteClient*> players;
    while (players.size() < MAX_CLIENTS) {
        players.push_back(&Join());
    }

    std::mt19937 random(1);
    std::bernoulli_distribution lost(LOSS);
    std::vector<std::string> expected;
    for (int frame = 0; frame < FRAMES; frame++) {
        const std::string command = frame % FRAMES_PER_COMMAND == 0 ? Str::Format("soak%d", frame) : "";
        if (!command.empty()) {
            expected.push_back(Str::Format("print \"Unknown command %s\"", command));
        }
        for (RemoteClient* player : players) {
            if (!command.empty()) {
                player->Command(command);
            }
            player->deaf = lost(random);
            player->talking = !lost(random);
            if (!player->talking) {
                player->NextPacket(); // uses up its sequence number
            }
        }
        Run();
    }

    for (RemoteClient* player : players) {
        EXPECT_EQ(svs.clients[player->clientNum].state, CS_ACTIVE);
        std::erase_if(player->serverCommands, [](const std::string& text) { return text.find("soak") == text.npos; });
        ASSERT_EQ(player->serverCommands, expected) << "client " << player->clientNum;
    }
}
