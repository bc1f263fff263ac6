// The sequenced channel and the loopback that carries it here.

#include "core/cvar/legacy_cvar.h"
#include "network/channel.h"
#include "network/message_buffer.h"
#include "support/drop.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;
using enum netsrc_t;

// Sends messages through a client and a server channel and checks the packets byte by byte, then
// feeds packets back lost, repeated, swapped or cut. Send collects what a channel puts on the
// loopback, and Receive hands one packet to the other end, so each test decides what arrives and
// in which order. Drain empties one side of the loopback queue. That queue is not part of the
// fixture, so packets left in it would show up in a later test.
const netadr_t LOOPBACK{.type = netadrtype_t::NA_LOOPBACK};

void Drain(netsrc_t side, std::vector<Bytes>& packets)
{
    netadr_t from;
    for (MessageBuffer msg(MAX_PACKETLEN); NET_GetLoopPacket(side, from, msg);) {
        packets.push_back(msg.Bytes());
    }
}

// The packet must have at least that many bytes.
Bytes Head(const Bytes& packet, size_t size)
{
    return {packet.begin(), packet.begin() + size};
}

class Channel : public testing::Test {
protected:
    Channel()
    {
        Netchan_Prepare();
        // 4660 is 0x1234, the same number that both channels are set up with below. It shows up in
        // the client's packets as the bytes 0x34, 0x12.
        Cvar_Set("net_mvport", "4660");
        Cvar_Set("showdrop", "1");
        Netchan_Setup(NS_CLIENT, client, LOOPBACK, 0x1234);
        Netchan_Setup(NS_SERVER, server, LOOPBACK, 0x1234);
    }

    std::vector<Bytes> Send(netchan_t& from, const Bytes& message)
    {
        const netsrc_t receiver = from.sock == NS_CLIENT ? NS_SERVER : NS_CLIENT;
        std::vector<Bytes> packets;
        Netchan_Transmit(from, static_cast<int>(message.size()), message.data());
        // Drained after every fragment because the loopback keeps only sixteen packets. A message
        // of MAX_MSGLEN, 32768 bytes, makes 26 fragments of up to 1300 bytes, so the first ones
        // would be lost if it were drained once at the end.
        for (Drain(receiver, packets); from.unsentFragments; Drain(receiver, packets)) {
            Netchan_TransmitNextFragment(from);
        }
        return packets;
    }

    // The message that the packet completes, if any.
    std::optional<Bytes> Receive(netchan_t& at, const Bytes& packet, int bufferSize = MAX_MSGLEN + 4)
    {
        // The default leaves four bytes beyond the largest message. With MAX_MSGLEN alone such a
        // message is refused, as a test below shows.
        MessageBuffer msg(bufferSize);
        std::copy(packet.begin(), packet.end(), msg.data);
        msg.cursize = static_cast<int>(packet.size());
        if (!Netchan_Process(at, msg)) {
            return std::nullopt;
        }
        // The byte and bit positions must agree behind the header, since later reads continue from
        // there.
        EXPECT_EQ(msg.bit, msg.readcount * 8);
        return Bytes(msg.data + msg.readcount, msg.data + msg.cursize);
    }

    Support::LogCapture log;
    netchan_t client;
    netchan_t server;
};

TEST_F(Channel, PacketsHaveTheLayoutOfTheProtocol)
{
    // Four bytes of sequence number, lowest first, then the content. The client adds its two-byte
    // number, so 1299 bytes of content make a packet of 1305.
    EXPECT_EQ(Send(server, {9}), (std::vector<Bytes>{{1, 0, 0, 0, 9}}));
    EXPECT_EQ(Send(client, {9}), (std::vector<Bytes>{{1, 0, 0, 0, 0x34, 0x12, 9}}));
    EXPECT_EQ(Send(client, Bytes(1299)).at(0).size(), 1305u);

    // 2600 is exactly two fragments of 1300, so an empty third one has to mark the end. The top
    // bit of the sequence number marks a fragment, and after the client's number follow offset and
    // length: 0x0514 is 1300 and 0x0A28 is 2600.
    const std::vector<Bytes> fragments = Send(client, Bytes(2600));
    ASSERT_EQ(fragments.size(), 3u);
    EXPECT_EQ(Head(fragments[1], 10), (Bytes{3, 0, 0, 0x80, 0x34, 0x12, 0x14, 0x05, 0x14, 0x05}));
    EXPECT_EQ(fragments[2], (Bytes{3, 0, 0, 0x80, 0x34, 0x12, 0x28, 0x0A, 0, 0}));
    EXPECT_EQ(client.outgoingSequence, 4);

    EXPECT_EQ(Support::DropMessage([&] { Send(client, Bytes(32769)); }), "Netchan_Transmit: length = 32769");
}

TEST_F(Channel, CountsLossAndRefusesRepeats)
{
    EXPECT_TRUE(Receive(client, {5, 0, 0, 0}));
    EXPECT_FALSE(Receive(client, {5, 0, 0, 0}));
    EXPECT_TRUE(log.Contains("loopback: Out-of-order packet 5 at 5"));
    EXPECT_TRUE(Receive(client, {8, 0, 0, 0}));
    // 6 and 7 are missing between 5 and 8.
    EXPECT_EQ(client.dropped, 2);
}

TEST_F(Channel, ReassemblySurvivesLateShortAndFalseFragments)
{
    const Bytes message(2700, 7);
    const std::vector<Bytes> fragments = Send(server, message);
    EXPECT_FALSE(Receive(client, fragments[0]));
    EXPECT_FALSE(Receive(client, fragments[2]));
    EXPECT_TRUE(log.Contains("Dropped a message fragment"));
    // The length field still says 1300, more than the shortened packet holds.
    EXPECT_FALSE(Receive(client, Head(fragments[1], 1000)));
    EXPECT_TRUE(log.Contains("illegal fragment length"));
    EXPECT_FALSE(Receive(client, {}));
    EXPECT_FALSE(Receive(client, {9, 0, 0, 0x80, 0, 0, 0}));

    // None of the refused packets may disturb what fragment 0 has left, so the message can still
    // be completed from here.
    EXPECT_FALSE(Receive(client, fragments[1]));
    EXPECT_EQ(Receive(client, fragments[2]), message);
}

TEST_F(Channel, RefusesAMessageLargerThanTheBuffer)
{
    for (const Bytes& fragment : Send(server, Bytes(MAX_MSGLEN))) {
        EXPECT_FALSE(Receive(client, fragment, MAX_MSGLEN));
    }
    EXPECT_TRUE(log.Contains("fragmentLength 32768 > msg->maxsize"));
}

TEST_F(Channel, DeliversIntactOrNotAtAllOverABadLink)
{
    std::mt19937 random(1);
    std::vector<Bytes> messages;
    std::vector<Bytes> packets;
    for (size_t i = 0; i < 300; i++) {
        // One kind per round: a message in a single packet, a multiple of 1300 that needs an empty
        // last fragment, any size below 6000, and the largest allowed.
        const size_t sizes[] = {random() % 1300, 1300 * (random() % 4), random() % 6000, MAX_MSGLEN};
        Bytes& message = messages.emplace_back(sizes[i % 4]);
        std::generate(message.begin(), message.end(), std::ref(random));
        for (const Bytes& packet : Send(client, message)) {
            // Out of 100 packets about 2 are lost, 8 arrive twice and 2 change places with the
            // packet two positions earlier.
            const unsigned fate = random() % 100;
            packets.insert(packets.end(), fate < 2 ? 0 : fate < 10 ? 2 : 1, packet);
            if (fate >= 98 && packets.size() > 3) {
                std::swap(packets.back(), packets[packets.size() - 3]);
            }
        }
    }

    int lastSequence = 0;
    int delivered = 0;
    int largest = 0;
    for (const Bytes& packet : packets) {
        if (const std::optional<Bytes> message = Receive(server, packet)) {
            ASSERT_GT(server.incomingSequence, lastSequence);
            lastSequence = server.incomingSequence;
            // The first message has sequence number 1, so number n belongs to index n - 1.
            ASSERT_EQ(*message, messages.at(lastSequence - 1));
            delivered++;
            largest += message->size() == MAX_MSGLEN;
        }
    }
    // The bounds prove that the link did lose messages and that the loop above still compared a
    // good number of them.
    EXPECT_GT(delivered, 150);
    EXPECT_LT(delivered, 300);
    EXPECT_GT(largest, 0);
}

TEST(Loopback, KeepsTheLastSixteenPacketsAndNeverCutsOne)
{
    for (uint8_t i = 0; i < 20; i++) {
        NET_SendPacket(NS_CLIENT, 1, &i, LOOPBACK);
    }
    // Must be dropped whole without taking a slot. Otherwise packet 4 would no longer be the first
    // one kept, or 19 the last.
    NET_SendPacket(NS_CLIENT, 1401, Bytes(1401).data(), LOOPBACK);

    std::vector<Bytes> packets;
    Drain(NS_CLIENT, packets);
    EXPECT_TRUE(packets.empty());
    Drain(NS_SERVER, packets);
    ASSERT_EQ(packets.size(), 16u);
    EXPECT_EQ(packets.front(), Bytes{4});
    EXPECT_EQ(packets.back(), Bytes{19});
}

} // namespace
