// The head of a snapshot message. Expected messages are spelled out field by field, as another implementation would
// write them.

#include "network/coding/snapshot_header.h"
#include "network/message_buffer.h"
#include "network/protocol.h"
#include "support/drop.h"

#include <gtest/gtest.h>

namespace {

using Support::DropMessage;

struct Case {
    int32_t serverTime;
    int deltaAge;
    int snapFlags;
    std::vector<uint8_t> mask; // the bytes that travel
};

// A long, three bytes, then the mask's bytes.
void WriteWire(msg_t& msg, const Case& c)
{
    MSG_WriteBits(msg, c.serverTime, 32);
    MSG_WriteBits(msg, c.deltaAge, 8);
    MSG_WriteBits(msg, c.snapFlags, 8);
    MSG_WriteBits(msg, static_cast<int>(c.mask.size()), 8);
    for (const uint8_t byte : c.mask) {
        MSG_WriteBits(msg, byte, 8);
    }
}

const Case CASES[] = {
    {123456, 0, SNAPBIT_SERVER_PARITY, {0xFE, 0x01}},
    {-1, 28, SNAPBIT_RATE_LIMITED | SNAPBIT_NOT_IN_GAME, {}},
    {0x7FFFFFFF, 1, 0, std::vector<uint8_t>(MAX_MAP_AREA_BYTES, 0xA5)},
};

TEST(SnapshotHeader, IsWrittenAndReadAsTheWireFormatHasIt)
{
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.serverTime);
        snapshotHeader_t header{
            .serverTime = c.serverTime, .snapFlags = c.snapFlags, .areaByteCount = static_cast<int32_t>(c.mask.size())};
        header.areaMask.fill(0x77); // what does not travel must not be sent
        std::copy(c.mask.begin(), c.mask.end(), header.areaMask.begin());

        MessageBuffer written;
        MSG_WriteSnapshotHeader(written, header, c.deltaAge);
        MessageBuffer expected;
        WriteWire(expected, c);
        EXPECT_EQ(written.Bits(), expected.Bits());

        MessageBuffer followed;
        WriteWire(followed, c);
        MSG_WriteBits(followed, 0x5A, 8);
        MessageBuffer received(followed.Bytes());
        snapshotHeader_t read;
        read.areaMask.fill(0x55); // what did not travel comes back as 0
        EXPECT_EQ(MSG_ReadSnapshotHeader(received, read), c.deltaAge);
        EXPECT_EQ(read.serverTime, c.serverTime);
        EXPECT_EQ(read.snapFlags, c.snapFlags);
        MSG_ReadSnapshotAreaMask(received, read);
        EXPECT_EQ(read.areaByteCount, static_cast<int32_t>(c.mask.size()));
        std::vector<uint8_t> mask(MAX_MAP_AREA_BYTES, 0);
        std::copy(c.mask.begin(), c.mask.end(), mask.begin());
        EXPECT_EQ(std::vector<uint8_t>(read.areaMask.begin(), read.areaMask.end()), mask);
        EXPECT_EQ(MSG_ReadByte(received), 0x5A); // the reader takes the header and no more
    }
}

TEST(SnapshotHeader, RefusesAnAreaMaskLongerThanTheMapCanHave)
{
    MessageBuffer sent;
    WriteWire(sent, {5, 0, 0, std::vector<uint8_t>(MAX_MAP_AREA_BYTES + 1, 0)});
    MessageBuffer received(sent.Bytes());
    snapshotHeader_t header;
    EXPECT_EQ(MSG_ReadSnapshotHeader(received, header), 0);
    EXPECT_EQ(header.serverTime, 5);
    EXPECT_EQ(DropMessage([&] { MSG_ReadSnapshotAreaMask(received, header); }),
              "CL_ParseSnapshot: Invalid size 33 for areamask.");
}

} // namespace
