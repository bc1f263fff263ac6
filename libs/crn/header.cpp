// Reads and checks the header. Its numbers are big-endian and packed.
#include "crn/header.h"

#include <algorithm>
#include <array>
#include <bit>

namespace crn {
namespace {

constexpr uint32_t SIGNATURE = 0x4878;
constexpr uint32_t MAX_SIDE = 4096;
constexpr uint32_t BLOCK_SIDE = 4;

struct Field {
    size_t offset;
    size_t size;

    size_t End() const { return offset + size; }
};

constexpr Field SIGNATURE_FIELD{0, 2};
constexpr Field HEADER_SIZE{2, 2};
constexpr Field HEADER_CRC{4, 2};
constexpr Field DATA_SIZE{6, 4};
constexpr Field DATA_CRC{10, 2};
constexpr Field WIDTH{12, 2};
constexpr Field HEIGHT{14, 2};
constexpr Field LEVELS{16, 1};
constexpr Field FACES{17, 1};
constexpr Field FORMAT{18, 1};
// Four palette records of 8 bytes lie end to end from here, filling bytes 33 to 64, right up to
// TABLE_SIZE.
constexpr Field FIRST_PALETTE{33, 8};
constexpr Field TABLE_SIZE{65, 2};
constexpr Field TABLE_OFFSET{67, 3};
// The first of one 4-byte offset per level, so the header grows with the level count.
constexpr Field FIRST_LEVEL_OFFSET{70, 4};

// Shifts in one byte at a time, highest first: 0x01 0x02 gives 258. The range must already lie
// inside the file, and a field may have at most 4 bytes or its top ones are lost.
uint32_t Read(Bytes file, Field field)
{
    uint32_t value = 0;
    for (const uint8_t byte : file.subspan(field.offset, field.size)) {
        value = value << 8 | byte;
    }
    return value;
}

Field Element(Field first, size_t index)
{
    return {first.offset + index * first.size, first.size};
}

Section ReadPalette(Bytes file, size_t index)
{
    // Each record packs a 3-byte offset, a 3-byte size and a 2-byte number. Record 1 starts at
    // byte 41.
    const size_t start = Element(FIRST_PALETTE, index).offset;
    return {Read(file, {start, 3}), Read(file, {start + 3, 3}), Read(file, {start + 6, 2})};
}

bool IsIntact(Bytes file)
{
    // The length is tested first, because the reads here and below need all 74 bytes of the fixed
    // part.
    if (file.size() < FIRST_LEVEL_OFFSET.End() || Read(file, SIGNATURE_FIELD) != SIGNATURE) {
        return false;
    }
    const size_t headerSize = Read(file, HEADER_SIZE);
    const size_t dataSize = Read(file, DATA_SIZE);
    // The element after the last level's offset starts where the header's contents end: 3 levels
    // need 70 + 3 * 4 = 82 bytes. A count of zero is treated as one here and refused later by
    // check_crn_header.
    const size_t neededSize = Element(FIRST_LEVEL_OFFSET, std::max(Read(file, LEVELS), 1u)).offset;
    // The sizes are compared before the checksums run, since first and subspan must stay in
    // bounds. The header's checksum covers what follows its own field, from byte 6 on; the other
    // covers headerSize to dataSize. Bytes beyond dataSize are ignored.
    return neededSize <= headerSize && headerSize <= dataSize && dataSize <= file.size() &&
           Crc16(file.first(headerSize).subspan(HEADER_CRC.End())) == Read(file, HEADER_CRC) &&
           Crc16(file.first(dataSize).subspan(headerSize)) == Read(file, DATA_CRC);
}

uint32_t BlockCount(uint32_t side, size_t level)
{
    // Rounds up to whole blocks. A side of 10 has 3 blocks at level 0; at level 2 it is 2 pixels
    // and still takes 1. The inner max keeps a side from shrinking to nothing while the other is
    // still larger.
    return (std::max(side >> level, 1u) + BLOCK_SIDE - 1) / BLOCK_SIDE;
}

constexpr std::array<uint16_t, 256> CRC_TABLE = [] {
    constexpr unsigned POLYNOMIAL = 0x1021;
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); byte++) {
        unsigned crc = byte << 8;
        for (int bit = 0; bit < 8; bit++) {
            // Bits above the lowest 16 pile up in crc, but only bit 15 is tested and the cast
            // below drops the rest.
            crc = crc << 1 ^ (crc & 0x8000 ? POLYNOMIAL : 0);
        }
        table[byte] = static_cast<uint16_t>(crc);
    }
    return table;
}();

} // namespace

std::string_view FormatName(Format format)
{
    constexpr std::string_view NAMES[FORMAT_COUNT] = {
        "cCRNFmtDXT1",      "cCRNFmtDXT3",      "cCRNFmtDXT5",  "cCRNFmtDXT5_CCxY", "cCRNFmtDXT5_xGxR",
        "cCRNFmtDXT5_xGBR", "cCRNFmtDXT5_AGBR", "cCRNFmtDXN",   "cCRNFmtDXN_YX",    "cCRNFmtDXT5A",
        "cCRNFmtETC1",      "cCRNFmtETC2",      "cCRNFmtETC2A", "cCRNFmtETC1S",     "cCRNFmtETC2AS",
    };
    // The names must stay in the order of Format, as its value is the index. It is not checked
    // here; check_crn_header lets through only values below FORMAT_COUNT.
    return NAMES[static_cast<size_t>(format)];
}

uint32_t Header::BlocksAcross(size_t level) const
{
    return BlockCount(width, level);
}

uint32_t Header::BlocksDown(size_t level) const
{
    return BlockCount(height, level);
}

size_t Header::BlockSize() const
{
    return format == Format::DXT1 || format == Format::DXT5A ? 8 : 16;
}

std::optional<Header> check_crn_header(Bytes file)
{
    if (!IsIntact(file)) {
        return std::nullopt;
    }
    Header header{
        .width = Read(file, WIDTH),
        .height = Read(file, HEIGHT),
        .faces = Read(file, FACES),
        .format = static_cast<Format>(Read(file, FORMAT)),
        .colorEndpoints = ReadPalette(file, 0),
        .colorSelectors = ReadPalette(file, 1),
        .alphaEndpoints = ReadPalette(file, 2),
        .alphaSelectors = ReadPalette(file, 3),
        .tables = {Read(file, TABLE_OFFSET), Read(file, TABLE_SIZE), 0},
        .levelOffsets = {},
    };
    const uint32_t levels = Read(file, LEVELS);
    // IsIntact has made sure that the header holds this many offsets.
    for (size_t level = 0; level < levels; level++) {
        header.levelOffsets.push_back(Read(file, Element(FIRST_LEVEL_OFFSET, level)));
    }

    const auto [shorter, longer] = std::minmax(header.width, header.height);
    // A chain may go down to one pixel on the longer side and no further: 256 has a bit width of
    // 9, for the levels 256, 128 and so on to 1. This is worked out before the header is moved
    // from, because shorter and longer refer to its members.
    const bool isValid = (header.faces == 1 || header.faces == 6) && shorter >= 1 && longer <= MAX_SIDE &&
                         levels >= 1 && levels <= static_cast<uint32_t>(std::bit_width(longer)) &&
                         Read(file, FORMAT) < FORMAT_COUNT;
    return isValid ? std::optional(std::move(header)) : std::nullopt;
}

uint16_t Crc16(Bytes bytes)
{
    uint16_t crc = 0xFFFF;
    for (const uint8_t byte : bytes) {
        // The high byte of the 16-bit crc and the new byte together pick the entry, so the index
        // stays within 0 to 255.
        crc = static_cast<uint16_t>(crc << 8 ^ CRC_TABLE[crc >> 8 ^ byte]);
    }
    // The final inversion makes the checksum of no bytes 0, which is what an empty data part must
    // have stored.
    return static_cast<uint16_t>(~crc);
}

} // namespace crn
