// Bit coding, strings, the compression of the connect text, and digests.

#include "network/coding/compress.h"
#include "network/coding/fixed_code.h"
#include "network/digest.h"
#include "network/message_buffer.h"
#include "support/drop.h"
#include "support/log_capture.h"
#include "support/scratch_directory.h"
#include "support/shell.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;
using Support::DropMessage;

// Pins the fixed byte code, the bit writer and its raw mode, strings, the adaptive compression and
// the digests to exact bytes, then feeds the readers random and damaged input. MessageBuffer gives
// each message storage of exactly the stated size, so a reader or writer that goes too far leaves
// its bounds at once. Random data comes from generators with fixed seeds, so a failure repeats.
// RandomBytes and Fill prepare the content, with a smaller range giving more repeated bytes.
Bytes RandomBytes(std::mt19937& random, size_t size, unsigned range = 256)
{
    Bytes bytes(size);
    std::generate(bytes.begin(), bytes.end(), [&] { return random() % range; });
    return bytes;
}

// Sets the bytes and their count but not the bit position, so the result suits the compression
// functions and Bytes(), not Bits(). The bytes must fit the buffer.
void Fill(msg_t& msg, const Bytes& bytes)
{
    std::copy(bytes.begin(), bytes.end(), msg.data);
    msg.cursize = static_cast<int>(bytes.size());
}

TEST(FixedCode, HasTheLengthsAndCodesOfTheProtocol)
{
    int sum = 0;
    for (const HuffmanCode& code : GetFixedCode().encode) {
        EXPECT_TRUE(code.length >= 2 && code.length <= 11);
        sum += code.length;
    }
    EXPECT_EQ(sum, 2308);

    MessageBuffer msg;
    MSG_WriteByte(msg, 0);
    // Byte 0 has the two-bit code 01, first bit lowest, which makes 0x02. The six bits after it in
    // the next check are the code of 255.
    EXPECT_EQ(msg.Bytes(), Bytes{0x02});
    MSG_WriteByte(msg, 255);
    EXPECT_EQ(msg.Bits(), "01001001");
}

// The lengths alone do not show how ties were broken. The expected digest comes from a separate implementation.
TEST(FixedCode, GivesEveryByteTheCodeThatPeersUse)
{
    MessageBuffer msg;
    for (int byte = 0; byte < 256; byte++) {
        MSG_WriteByte(msg, byte);
    }
    EXPECT_EQ(Com_MD5Text(msg.Bits()), "B86BA8B73D05A6E2510D997B267F681F");
}

TEST(Message, WritesTheByteAfterAByteBoundaryAsZero)
{
    MessageBuffer msg;
    MSG_WriteLong(msg, 0);
    // Four zero bytes take two bits each and end exactly on a byte boundary. The size then already
    // counts the next byte, which must be written as zero, while the one after it keeps the fill
    // value 0xEE.
    EXPECT_EQ(msg.bit, 8);
    EXPECT_EQ(msg.Bytes(), (Bytes{0xAA, 0x00}));
    EXPECT_EQ(msg.data[2], 0xEE);
}

TEST(Message, PutsPlainBitsBeforeCodedBytes)
{
    MessageBuffer msg;
    // 13 bits are one whole byte and five left over. The low five go first as they are, 11000 with
    // the lowest bit in front, and then 255 as its code 001001.
    MSG_WriteBits(msg, 255 << 5 | 0b00011, 13);
    EXPECT_EQ(msg.Bits(), "11000001001");
}

TEST(Message, CarriesEveryWidthAtEveryPosition)
{
    std::mt19937 random(1);
    std::vector<std::pair<int32_t, int>> fields;
    MessageBuffer out;
    while (fields.size() < 4000) {
        // Gives widths from -31 to 32. Zero is skipped, and a negative width means a signed value.
        if (const int bits = static_cast<int>(random() % 64) - 31) {
            fields.emplace_back(random(), bits);
            MSG_WriteBits(out, fields.back().first, bits);
        }
    }

    MessageBuffer in(out.Bytes());
    for (const auto& [value, bits] : fields) {
        // Needs 64 bits because a width of 32 gives 2 to the power of 32. With width -3 the value
        // 5 is at least half of the range 8, so 5 - 8 = -3 is expected.
        const int64_t range = int64_t{1} << std::abs(bits);
        int64_t expected = value & (range - 1);
        expected -= bits < 0 && expected >= range / 2 ? range : 0;
        ASSERT_EQ(MSG_ReadBits(in, bits), static_cast<int32_t>(expected)) << bits;
    }
    // Reading must use up the message exactly, without stopping short or running over.
    EXPECT_EQ(in.readcount, in.cursize);
}

TEST(Message, RawModeIsLittleEndianAndEndsWithMinusOne)
{
    MessageBuffer msg;
    msg.oob = true;
    MSG_WriteLong(msg, 1);
    MSG_WriteShort(msg, -2);
    MSG_WriteByte(msg, 200);
    EXPECT_EQ(msg.Bytes(), (Bytes{1, 0, 0, 0, 0xFE, 0xFF, 200}));

    MSG_BeginReadingOOB(msg);
    EXPECT_EQ(MSG_ReadLong(msg), 1);
    EXPECT_EQ(MSG_ReadShort(msg), -2);
    EXPECT_EQ(MSG_ReadByte(msg), 200);
    EXPECT_FALSE(MSG_ReadPastEnd(msg));
    // A read beyond the end also gives -1, a value that a short can have as well, so only
    // MSG_ReadPastEnd tells the two apart.
    EXPECT_EQ(MSG_ReadByte(msg), -1);
    EXPECT_TRUE(MSG_ReadPastEnd(msg));
}

TEST(Message, RefusesBadWidthsAndWritesWithoutRoom)
{
    MessageBuffer msg(100);
    EXPECT_EQ(DropMessage([&] { MSG_WriteBits(msg, 0, -32); }), "MSG_WriteBits: bad bits -32");
    msg.oob = true;
    // A delta starts with a single bit for changed or not, which raw mode cannot carry.
    EXPECT_EQ(DropMessage([&] { MSG_WriteDelta(msg, 0, 1, 8); }), "can't read 1 bits");

    // The writer wants 32 free bytes before each write. Byte 69 still finds 100 - 68 = 32, but the
    // next one finds 31 and is refused without changing the size.
    MSG_WriteData(msg, Bytes(69).data(), 69);
    EXPECT_FALSE(msg.overflowed);
    MSG_WriteByte(msg, 0);
    EXPECT_TRUE(msg.overflowed);
    EXPECT_EQ(msg.cursize, 69);
}

TEST(Message, StringsAtAndBeyondTheLimit)
{
    Support::LogCapture log;
    const std::string longest(1023, '\xE4');
    MessageBuffer msg;
    MSG_WriteString(msg, longest);
    // One character over the limit, so an empty string goes out in its place and the reader stays
    // in step.
    MSG_WriteString(msg, longest + "x");
    MSG_WriteBigString(msg, longest + "rest");
    MSG_WriteString(msg, "line\n%s");
    EXPECT_TRUE(log.Contains("MSG_WriteString: MAX_STRING_CHARS exceeded"));

    MSG_BeginReading(msg);
    EXPECT_EQ(MSG_ReadString(msg), longest);
    EXPECT_STREQ(MSG_ReadString(msg), "");
    // The reader stops after 1023 characters and leaves the remainder of the big string in the
    // message, where the next call finds it.
    EXPECT_EQ(MSG_ReadString(msg), longest);
    EXPECT_STREQ(MSG_ReadString(msg), "rest");
    EXPECT_STREQ(MSG_ReadStringLine(msg), "line");
    EXPECT_STREQ(MSG_ReadStringLine(msg), "%s");
}

TEST(Message, TheCodeThatNoWriterProducesEndsTheMessage)
{
    const auto& decode = GetFixedCode().decode;
    // The index in the table is the code itself as it stands in the message, lowest bit first.
    // Codes have up to 11 bits, so two bytes are needed to hold it.
    const auto code = std::find_if(decode.begin(), decode.end(), [](auto entry) { return entry.symbol == HUFF_NYT; }) -
                      decode.begin();
    MessageBuffer msg(Bytes{uint8_t(code), uint8_t(code >> 8), 0xAA, 0xAA, 0xAA});
    EXPECT_EQ(MSG_ReadByte(msg), -1);
    EXPECT_TRUE(MSG_ReadPastEnd(msg));
    // The end is final: plain bits, which need no code, are refused too.
    EXPECT_EQ(MSG_ReadBits(msg, 3), -1);
}

TEST(Message, ReadersStayInsideAnyMessage)
{
    std::mt19937 random(2);
    for (int i = 0; i < 2000; i++) {
        MessageBuffer msg(RandomBytes(random, i % 20));
        msg.oob = i % 3 == 0;
        // Enough to exhaust any of these messages. The longest has 19 bytes or 152 bits, and a
        // coded long takes at least 8 bits, so thirty of them need 240.
        for (int reads = 0; reads < 30; reads++) {
            MSG_ReadString(msg);
            MSG_ReadLong(msg);
        }
        ASSERT_EQ(MSG_ReadShort(msg), -1);

        MessageBuffer body(RandomBytes(random, i % 50));
        // The offset can lie beyond the end of a short or empty body.
        Huff_Decompress(body, i % 13);
        ASSERT_LE(body.cursize, body.maxsize);
    }
}

TEST(Compression, GivesTheBodiesOfTheProtocol)
{
    constexpr std::string_view request = R"(>"\name\Ann\rate\25000\protocol\86")";
    const std::pair<Bytes, Bytes> cases[] = {
        {{'>'}, {'>'}},
        {{'>', 0x61}, {'>', 0x00, 0x01, 0x86, 0x00}},
        {{'>', 0x61, 0x61}, {'>', 0x00, 0x02, 0x86, 0x01}},
        {{request.begin(), request.end()},
         {'>',  0x00, 0x22, 0x44, 0x74, 0xB0, 0x8B, 0x21, 0x6C, 0xC7, 0x94, 0x10, 0xCC,
          0x05, 0xA7, 0x1B, 0x2E, 0x6F, 0x60, 0x02, 0xAC, 0x0B, 0xC3, 0xD9, 0x1E, 0x0E,
          0x73, 0xB0, 0x9F, 0x65, 0x61, 0x1C, 0x8C, 0xCD, 0x0D, 0x8E, 0x0D, 0x9B, 0x03}},
    };
    for (const auto& [text, packet] : cases) {
        MessageBuffer msg;
        Fill(msg, text);
        Huff_Compress(msg, 1);
        EXPECT_EQ(msg.Bytes(), packet);
    }
}

TEST(Compression, RestoresAnyText)
{
    std::mt19937 random(3);
    for (const unsigned alphabet : {1, 2, 7, 60, 256}) {
        const Bytes text = RandomBytes(random, 20000, alphabet);
        MessageBuffer msg;
        Fill(msg, text);
        Huff_Compress(msg, 12);
        EXPECT_NE(msg.Bytes(), text);
        Huff_Decompress(msg, 12);
        EXPECT_EQ(msg.Bytes(), text);
    }
}

TEST(Compression, AShortBodyEndsEarlyAndAGrownOneOverflows)
{
    MessageBuffer msg;
    // The size field promises 0x4000 bytes but only one byte of code follows. Decoding has to stop
    // at the end of the data, not at the promised size.
    Fill(msg, {0x40, 0x00, 0x86});
    Huff_Decompress(msg, 0);
    EXPECT_EQ(msg.Bytes(), (Bytes{0x61, 0}));

    MessageBuffer full(Bytes{1, 2, 3, 4});
    // The size field and four different bytes cannot fit into four bytes, so the message is marked
    // and its content left as it was.
    Huff_Compress(full, 0);
    EXPECT_TRUE(full.overflowed);
    EXPECT_EQ(full.Bytes(), (Bytes{1, 2, 3, 4}));
}

TEST(Digest, AgreesWithMd5sum)
{
    const Support::ScratchDirectory scratch;
    // 56 is an edge of MD5: the padding and the length no longer fit into the same 64-byte block,
    // so a second one is needed.
    for (const size_t size : {0, 3, 56, 1000}) {
        const std::string data(size, 'q');
        scratch.Write("data", data);
        EXPECT_EQ(Com_MD5Text(data),
                  Support::Shell("md5sum < " + scratch.Path("data") + " | tr a-f A-F").substr(0, 32));
    }

    char text[8] = "id";
    // The digest is appended to the text already there and cut to the buffer: two letters, five
    // digits and the terminator fill the eight bytes.
    Com_MD5Buffer("abc", 3, text, sizeof(text));
    EXPECT_STREQ(text, "id90015");
    EXPECT_EQ(Com_BlockChecksum("abc", 3), 660579410);
}

} // namespace

TEST(MessageRuns, AreCodedLikeSingleBytesAtEveryPositionAndUpToTheEnd)
{
    std::vector<uint8_t> bytes(203);
    for (size_t i = 0; i < bytes.size(); i++) {
        // 37 is odd, so the products modulo 256 do not repeat and the run holds 203 different
        // bytes.
        bytes[i] = static_cast<uint8_t>(i * 37);
    }
    // Small buffers overflow somewhere inside the run and large ones hold it all, so the end of
    // the room falls at many places. The offset of 1 to 7 bits keeps the run off byte boundaries.
    for (int size = 33; size < 320; size++) {
        const int offset = 1 + size % 7;
        MessageBuffer run(size), single(size);
        MSG_WriteBits(run, -1, offset);
        MSG_WriteBits(single, -1, offset);
        MSG_WriteData(run, bytes.data(), static_cast<int>(bytes.size()));
        for (const uint8_t byte : bytes) {
            MSG_WriteByte(single, byte);
        }
        ASSERT_EQ(run.Bytes(), single.Bytes()) << size;
        ASSERT_EQ(run.overflowed, single.overflowed);

        // From the wrong bit half of the time, which also meets corrupt codes.
        MessageBuffer readAsRun(run.Bytes()), readSingly(run.Bytes());
        MSG_ReadBits(readAsRun, size % 2 ? offset : 1);
        MSG_ReadBits(readSingly, size % 2 ? offset : 1);
        std::vector<uint8_t> read(bytes.size());
        MSG_ReadData(readAsRun, read.data(), static_cast<int>(read.size()));
        for (const uint8_t byte : read) {
            // The cast turns the -1 of a finished message into 255, which a run must store for
            // bytes that are not there.
            ASSERT_EQ(byte, static_cast<uint8_t>(MSG_ReadByte(readSingly))) << size;
        }
        ASSERT_EQ(readAsRun.readcount, readSingly.readcount);
    }
}
