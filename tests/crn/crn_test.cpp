// The CRN decoder.
#include "core/byte_reader.h"
#include "crn/unpacker.h"
#include "support/crn_encoder.h"

#include <gtest/gtest.h>

#include <random>

using crn::Format;
using Support::CrnTexture;

namespace {

// Empty when the file is refused.
std::vector<std::string> Decode(const std::string& file)
{
    const std::optional<crn::Header> header = crn::check_crn_header(Util::AsBytes(file));
    if (!header) {
        return {};
    }
    try {
        crn::crn_unpacker unpacker(Util::AsBytes(file), *header);
        std::vector<std::string> levels;
        for (size_t level = 0; level < header->levelOffsets.size(); level++) {
            // One string holds all faces of a level, one after another, so face 2 starts at twice
            // the level size. The reference and the pointers into it are used only within this
            // round, before the vector can grow again.
            std::string& blocks = levels.emplace_back(header->LevelSize(level) * header->faces, '\0');
            std::vector<uint8_t*> faces;
            for (size_t face = 0; face < header->faces; face++) {
                faces.push_back(reinterpret_cast<uint8_t*>(&blocks[face * header->LevelSize(level)]));
            }
            if (!unpacker.UnpackLevel(level, faces)) {
                // Levels decoded so far are dropped too. A valid header has at least one level, so
                // an empty result can only mean a refusal.
                return {};
            }
        }
        return levels;
    } catch (const crn::crn_decode_error&) {
        return {};
    }
}

// Blanks are skipped.
std::vector<uint8_t> FromBits(std::string bits)
{
    std::erase(bits, ' ');
    // Rounds up: 9 bits take two bytes, and the unused low bits of the last one stay 0.
    std::vector<uint8_t> bytes((bits.size() + 7) / 8);
    for (size_t i = 0; i < bits.size(); i++) {
        // The first bit of the stream is the highest of its byte: bit 10 lands in byte 1, shifted
        // left by 5.
        bytes[i / 8] |= (bits[i] == '1') << (7 - i % 8);
    }
    return bytes;
}

TEST(Crn, ChecksumIsTheCataloguedOne)
{
    EXPECT_EQ(crn::Crc16(Util::AsBytes("123456789")), 0xD64E);
    EXPECT_EQ(crn::Crc16({}), 0);
}

TEST(Crn, CodesAreCanonicalWithAndWithoutTheTable)
{
    // Sizes 1, 2 and 2 give the codes 0, 10 and 11, so these seven bits are the symbols 2, 0, 1,
    // 2. The three zeros expected after them come from the padding bit and from reading past the
    // end, which yields zero bits.
    const std::vector<uint8_t> stream = FromBits("11 0 10 11");
    for (const size_t symbolCount : {3, 20}) {
        std::vector<uint8_t> sizes = {1, 2, 2};
        // The added symbols have size 0 and thus no code, so both models must decode alike.
        sizes.resize(symbolCount);
        const crn::static_huffman_data_model model(sizes);
        crn::symbol_codec codec(stream);
        for (const uint32_t symbol : {2, 0, 1, 2, 0, 0, 0}) {
            EXPECT_EQ(codec.decode(model), symbol);
        }

        // Without symbol 2 the code 11 belongs to nothing, and the stream starts with it.
        sizes[2] = 0;
        EXPECT_THROW(crn::symbol_codec(stream).decode(crn::static_huffman_data_model(sizes)), crn::crn_decode_error);
    }
    EXPECT_THROW(crn::symbol_codec(stream).decode({}), crn::crn_decode_error);
}

TEST(Crn, MalformedModelsAreRefused)
{
    // Five symbols; then no code-length codes, too many, a repeat of nothing, and a run past the end.
    for (const char* rest : {"00000", "10110", "00011 000 000 001 0 00", "00001 001 0 111"}) {
        // The 14 bits in front are the symbol count, 5. The next five bits count the code-length
        // codes, 22 in the second case, and three bits follow for the size of each. In the last
        // case the run's bits 111 are 7, already more than five symbols.
        const std::vector<uint8_t> stream = FromBits(std::string("00000000000101") + rest);
        EXPECT_THROW(crn::symbol_codec(stream).decode_receive_static_data_model(), crn::crn_decode_error) << rest;
    }
}

TEST(Crn, SelectorsAreRemapped)
{
    // Ten symbols, of which 0, 5 and 9 have the codes 0, 10 and 11. The sizes 0, 1 and 2 are sent as 0, 10 and 11.
    const std::string model = "00000000001010 10011 000 000 000 000 001" + std::string(11 * 3, '0') + "010 000 010" +
                              "10 0 0 0 0 11 0 0 0 11";
    const auto read = [&](auto reader, const char* symbols) {
        const std::vector<uint8_t> file = FromBits(model + symbols);
        // The palette is the whole file: it starts at 0 and has one entry.
        return reader(file, {0, static_cast<uint32_t>(file.size()), 1}).at(0);
    };
    // The bits after the given symbols read as zeros, which is the code of symbol 0. So symbol 5
    // here, and symbol 9 below, is the only one that is not 0.
    EXPECT_EQ(read(crn::ReadColorSelectors, "0 10"), uint64_t{0xA0} << 32);
    EXPECT_EQ(read(crn::ReadAlphaSelectors, "11"), uint64_t{18} << 16);
}

TEST(Crn, RandomBlocksComeBackByteForByte)
{
    for (const Format format : {Format::DXT1, Format::DXT5, Format::DXN, Format::DXT5A}) {
        for (const CrnTexture& texture :
             {CrnTexture::Random(format, 1, 1, 1, 1), CrnTexture::Random(format, 37, 19, 1, 6),
              CrnTexture::Random(format, 12, 12, 6, 3), CrnTexture::Random(format, 128, 64, 1, 8)}) {
            // Comparing inside EXPECT_TRUE keeps the binary blocks out of a failure's message.
            EXPECT_TRUE(Decode(texture.Encode()) == texture.levels) << crn::FormatName(format) << " " << texture.width;
        }
    }
}

// Sets a big-endian field and makes the checksums right again.
std::string WithField(std::string file, size_t offset, size_t size, uint32_t value)
{
    for (size_t i = 0; i < size; i++) {
        // The highest byte comes first: 0x1234 in two bytes is stored as 0x12, 0x34.
        file[offset + i] = static_cast<char>(value >> 8 * (size - 1 - i));
    }
    Support::SealCrn(file);
    return file;
}

TEST(Crn, HeadersOutsideTheLimitsAreInvalid)
{
    std::string smallest = "Hx" + std::string(72, '\0');
    // The header's size: 70 bytes and one level offset of 4, which is also the length of the whole
    // file.
    smallest[3] = 74;
    smallest[13] = smallest[15] = smallest[16] = smallest[17] = 1;
    Support::SealCrn(smallest);
    ASSERT_TRUE(crn::check_crn_header(Util::AsBytes(smallest)));
    EXPECT_TRUE(crn::check_crn_header(Util::AsBytes(smallest + "after the data")));

    const std::string texture = CrnTexture::Random(Format::DXT1, 128, 128, 1, 8).Encode();
    const size_t headerSize = 70 + 4 * 8;
    ASSERT_TRUE(crn::check_crn_header(Util::AsBytes(texture)));
    // Each case changes one field of a valid texture and seals it again, so the refusal comes from
    // the field and not from a checksum.
    const struct {
        size_t offset, size;
        uint32_t value;
    } cases[] = {
        {12, 2, 4097},          {14, 2, 0},     {17, 1, 2},  {16, 1, 0}, {18, 1, 15}, {16, 1, 9},
        {2, 2, headerSize - 1}, {2, 2, 0xFFFF}, {0, 1, 'h'},
    };
    for (const auto& [offset, size, value] : cases) {
        EXPECT_FALSE(crn::check_crn_header(Util::AsBytes(WithField(texture, offset, size, value)))) << offset;
    }
    // Nine levels fit a header that has room for their offsets, but not a side of 128.
    EXPECT_FALSE(crn::check_crn_header(Util::AsBytes(WithField(WithField(texture, 2, 2, headerSize + 4), 16, 1, 9))));
    // Eight levels in the same enlarged header pass, so it was the ninth level that was refused
    // above, not the spare room.
    EXPECT_TRUE(crn::check_crn_header(Util::AsBytes(WithField(WithField(texture, 2, 2, headerSize + 4), 16, 1, 8))));

    // 5 by 3 pixels need two blocks of 8 bytes in one row. The next level, 2 by 1, still takes a
    // whole block.
    std::string odd = WithField(WithField(smallest, 12, 2, 5), 14, 2, 3);
    const std::optional<crn::Header> header = crn::check_crn_header(Util::AsBytes(odd));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->BlocksAcross(0), 2u);
    EXPECT_EQ(header->LevelSize(0), 16u);
    EXPECT_EQ(header->LevelSize(1), 8u);
}

TEST(Crn, AnyChangedByteBreaksAChecksum)
{
    const std::string good = CrnTexture::Random(Format::DXT1, 4, 4, 1, 1).Encode();
    for (size_t i = 0; i < good.size(); i++) {
        std::string file = good;
        file[i] ^= 1;
        EXPECT_FALSE(crn::check_crn_header(Util::AsBytes(file))) << i;
    }
}

TEST(Crn, DamagedFilesWithGoodChecksumsStayWithinTheirBuffers)
{
    const std::string good = CrnTexture::Random(Format::DXT5, 20, 12, 1, 3).Encode();
    std::mt19937 random(1);
    int refused = 0;
    constexpr int ROUNDS = 2000;
    for (int round = 0; round < ROUNDS; round++) {
        std::string file = good;
        // The header with its three level offsets is 70 + 4 * 3 = 82 bytes long. Odd rounds damage
        // only that; even ones may hit any byte.
        file[random() % (round % 2 ? 82 : file.size())] = static_cast<char>(random());
        // Every fifth round also cuts the file, to at least 12 bytes.
        file.resize(round % 5 ? file.size() : 12 + random() % (file.size() - 12));
        Support::SealCrn(file);
        refused += Decode(file).empty();
    }
    // The two bounds show that the damage reaches the decoder's checks, yet leaves some files
    // decodable.
    EXPECT_GT(refused, ROUNDS / 4);
    EXPECT_LT(refused, ROUNDS);
}

} // namespace
