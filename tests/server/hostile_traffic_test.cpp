// Whatever arrives costs at most its sender's slot.
#include "server/server_fixture.h"

#include <climits>
#include <random>

namespace {

// Applies up to three changes behind the first keep bytes: a cut, an insertion of one repeated
// byte, or, half of the time, a single flipped bit. A keep of 4 spares a connectionless header,
// and 6 spares a sequence number and port tag.
std::string Mutated(std::string bytes, size_t keep, std::mt19937& random)
{
    // A cut can leave exactly keep bytes. The size check then ends the loop, since the next place
    // would be a remainder by zero.
    for (unsigned changes = random() % 4; changes > 0 && bytes.size() > keep; changes--) {
        const size_t place = keep + random() % (bytes.size() - keep);
        switch (random() % 4) {
        case 0:
            bytes.resize(place);
            break;
        case 1:
            bytes.insert(place, random() % 1200, static_cast<char>(random()));
            break;
        default:
            bytes[place] ^= static_cast<char>(1 << random() % 8);
        }
    }
    return bytes;
}

// The packet's payload as one fragment, with a start and a length that are often wrong.
std::string AsFragment(std::string packet, std::mt19937& random)
{
    constexpr size_t HEADER_SIZE = 6;
    const uint16_t fields[] = {static_cast<uint16_t>(random() % 2 ? 0 : random()),
                               static_cast<uint16_t>(random() % 2 ? packet.size() - HEADER_SIZE : random())};
    // NextPacket writes the sequence number low byte first, so byte 3 holds its top bit, which
    // marks a fragment.
    packet[3] |= '\x80';
    return packet.insert(HEADER_SIZE, reinterpret_cast<const char*>(fields), sizeof(fields));
}

} // namespace

TEST_F(ServerTest, ImpossibleAcknowledgementsAndCutCommandsAreIgnored)
{
    StartMap();
    RemoteClient& eve = Join();
    const client_t& slot = svs.clients[0];
    const auto sendOnce = [&](const std::string& packet) {
        eve.Send(packet);
        DeliverToServer();
    };

    // The client claims commands that were never sent. The true value is put back below, because
    // ReadServerCommand would skip later commands as already seen.
    const int32_t honest = std::exchange(eve.reliableAcknowledge, INT_MAX);
    sendOnce(eve.NextPacket());
    EXPECT_EQ(slot.reliableAcknowledge, slot.reliableSequence);
    eve.reliableAcknowledge = honest;

    Run(2);
    eve.Command("disconnect but only when complete");
    const std::string packet = eve.NextPacket();
    // The cut command still begins with a whole "disconnect", so running the part that arrived
    // would end the connection. NextPacket repeats unacknowledged commands, so the full text can
    // follow.
    sendOnce(packet.substr(0, packet.size() - 20));
    EXPECT_EQ(slot.state, CS_ACTIVE);
    Run();
    EXPECT_EQ(slot.state, CS_ZOMBIE);

    const Host stranger;
    stranger.Send("\xff\xff\xff");
    DeliverToServer();
    EXPECT_EQ(stranger.NextReply(), "disconnect");
}

TEST_F(ServerTest, NewClientJoinsAfterThousandsOfMutatedPackets)
{
    Set("server.private", "1");
    Set("rcon.server.password", "secret");
    Set("sv_reconnectlimit", "0");
    Set("sv_maxclients", "64");
    StartMap();
    RemoteClient& bystander = Join();
    std::mt19937 random(7);

    const std::string requests[] = {"getinfo x", "getstatus x", "getchallenge", "rcon a b", "srcon PLAIN QUJD", "ping"};
    const std::string commands[] = {
        "userinfo \\\\name\\\\x\\\\rate\\\\-1",
        "download map-rooms_1.hpk",
        "nextdl 0",
        "nextdl 1",
        "stopdl",
        "donedl",
        "wwwdl ack",
        "say \"$hello\\",
        "",
        "/*",
    };
    for (int round = 0; round < 150; round++) {
        RemoteClient eve("127.0.0.2");
        // Tags repeat after eight rounds, so a later client shares both address and tag with an
        // earlier one.
        eve.portTag = round % 8;
        const std::string userinfo =
            Str::Format("\\protocol\\86\\mvport\\9\\challenge\\%s\\name\\x", eve.GetChallenge());
        // The user info is damaged before compression and the packet after it, so that both the
        // decompression and the parsing meet bad input.
        eve.Send(Mutated(Host::ConnectPacket(Mutated(userinfo, 0, random)), 4, random));
        DeliverToServer();
        // Takes a possible answer off the socket, as Connect would otherwise read it as its
        // challenge.
        eve.NextReply();
        ASSERT_EQ(eve.Connect(), "connectResponse");

        for (int i = 0; i < 20; i++) {
            if (random() % 3 == 0) {
                eve.Command(Mutated(commands[random() % std::size(commands)], 0, random).substr(0, 1023));
            }
            // NextPacket writes no move before a game state has arrived, so one is claimed.
            eve.gameStates = 1;
            eve.serverId = random() % 8 ? sv.serverId : 0;
            eve.messageAcknowledge = random() % 4 ? i : static_cast<int32_t>(random());
            eve.snapshot = Snapshot();
            eve.snapshot->time = random() % 4 ? sv.time : static_cast<int32_t>(random());
            eve.input.angles[i % 3] = static_cast<int32_t>(random());
            eve.input.forwardmove = static_cast<int8_t>(random());
            eve.Send(Mutated(random() % 4 ? eve.NextPacket() : AsFragment(eve.NextPacket(), random), 6, random));
            // With nothing kept, the header can break too, and the request then arrives as an
            // ordinary packet.
            eve.Send(Mutated(std::string(Net::OOBHeader()) + requests[random() % std::size(requests)], 0, random));
            DeliverToServer();
            // The comparison gives 1 on passes 0, 4, 8, 12 and 16, and otherwise 0 frames.
            Run(i % 4 == 0);
        }
        log.Take();
    }

    EXPECT_EQ(svs.clients[bystander.clientNum].state, CS_ACTIVE);
    RemoteClient& newcomer = Join();
    EXPECT_EQ(svs.clients[newcomer.clientNum].state, CS_ACTIVE);
}
