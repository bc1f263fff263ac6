// The header of a CRN file, a texture whose GPU blocks are stored as Huffman-coded indexes into four palettes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace crn {

using Bytes = std::span<const uint8_t>;

// Other values below FORMAT_COUNT make a valid header, but have no decoder; nor has DXT3.
enum class Format : uint8_t { DXT1 = 0, DXT3 = 1, DXT5 = 2, DXN = 7, DXT5A = 9 };
inline constexpr int FORMAT_COUNT = 15;

std::string_view FormatName(Format format);

// Not yet known to lie within the file.
struct Section {
    uint32_t offset;
    uint32_t size;
    uint32_t entryCount; // of a palette
};

struct Header {
    uint32_t width;
    uint32_t height;
    uint32_t faces; // 1 or 6
    Format format;
    Section colorEndpoints;
    Section colorSelectors;
    Section alphaEndpoints;
    Section alphaSelectors;
    Section tables;
    std::vector<uint32_t> levelOffsets; // one for each level

    uint32_t BlocksAcross(size_t level) const;
    uint32_t BlocksDown(size_t level) const;
    size_t BlockSize() const;

    // The bytes that one face of a level decodes to.
    size_t LevelSize(size_t level) const { return size_t{BlocksAcross(level)} * BlocksDown(level) * BlockSize(); }
};

// None unless the signature, the sizes, both checksums and the texture's description are right.
std::optional<Header> check_crn_header(Bytes file);

// CRC-16/GENIBUS.
uint16_t Crc16(Bytes bytes);

} // namespace crn
