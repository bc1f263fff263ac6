// Fuzzes the packets that a running server gets from strangers and from a connected client.
#include "fuzz/fuzz.h"
#include "network/message_buffer.h"
#include "network/protocol.h"
#include "server/server.h"
#include "server/server_fixture.h"

namespace {

constexpr int MSEC_PER_INPUT = 5000;

// The first byte of each message says how the rest is sent.
constexpr char DATAGRAM = 'D', REQUEST = 'R', CONNECT = 'C', CHANNEL = 'S', PLAIN = 'P';

// Builds a PLAIN message of client commands numbered from 1, with clc_EOF after the last. Two
// texts get the sequence numbers 1 and 2.
std::string Commands(const Fuzz::Inputs& texts)
{
    std::string message(1, PLAIN);
    int32_t sequence = 0;
    for (const std::string& text : texts) {
        message += Fuzz::BytesOf(uint8_t{clc_clientCommand}, ++sequence) + Fuzz::Terminated(text);
    }
    return message + Fuzz::BytesOf(uint8_t{clc_EOF});
}

// Takes a packet from the client for its header whatever the kind, so each call moves the client
// on by one packet, even where the header goes unused.
std::string Datagram(const std::string& message, RemoteClient& client)
{
    constexpr size_t CHANNEL_HEADER_SIZE = 6;
    const std::string rest = message.substr(1);
    const std::string header = client.NextPacket().substr(0, CHANNEL_HEADER_SIZE);
    switch (message[0]) {
    case REQUEST:
        return std::string(Net::OOBHeader()) + rest;
    case CONNECT:
        // The challenge is fetched while the input runs, since a stored seed cannot know it.
        return Host::ConnectPacket("\\challenge\\" + client.GetChallenge() + rest);
    case CHANNEL:
        return header + rest;
    case PLAIN:
        // The current server id and acknowledgements are filled in and the whole is coded here, so
        // inputs stay uncoded and a changed byte changes one field rather than the bit stream
        // after it.
        return header + Fuzz::HuffmanCoded(
                            Fuzz::BytesOf(sv.serverId, client.messageAcknowledge, client.reliableAcknowledge) + rest);
    // DATAGRAM and unknown kinds go out as they are, so a mutated first byte still sends
    // something.
    default:
        return rest;
    }
}

} // namespace

TEST_F(ServerTest, ServerPackets)
{
    Set("server.private", "1");
    Set("sv_reconnectlimit", "0");
    StartMap();

    const std::string move = PLAIN + Fuzz::BytesOf(uint8_t{clc_move}, uint8_t{2}) + std::string(40, '\x7F');
    const Fuzz::Inputs seeds = {
        Fuzz::Join({"Rgetinfo x", "Rgetstatus x", "Rgetchallenge", "Rping", "Rrcon a b", "Rsrcon PLAIN QUJD"}),
        "C\\protocol\\86\\mvport\\9\\name\\Eve\\rate\\25000",
        Fuzz::Join({move, Commands({"userinfo \"\\\\name\\\\x\\\\rate\\\\-1\"", "say hello", "disconnect"})}),
        Commands({"download map-rooms_1.hpk", "nextdl 0", "wwwdl ack", "stopdl", "donedl"}),
        DATAGRAM + Fuzz::BytesOf(uint32_t{0x80000009}, uint16_t{1}, uint16_t{0}, uint16_t{4}) + "part",
    };
    Fuzz::Run(seeds, [&](std::string_view input) {
        // All inputs share one server, so one that stopped it shows up here at the next input.
        ASSERT_EQ(sv.state, SMS_RUNNING);
        RemoteClient client;
        client.portTag = 1; // the same slot every time
        client.Connect();
        client.Send(client.NextPacket());
        DeliverToServer();
        Run();
        client.ReadPackets();
        for (const std::string& message : Fuzz::Split(input)) {
            client.Send(Datagram(message, client));
            DeliverToServer();
        }
        // Lets the slots that an input has taken time out.
        svs.time += MSEC_PER_INPUT;
        Run();
    });
}
