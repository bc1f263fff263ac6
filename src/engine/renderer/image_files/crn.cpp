// CRN files, through the decoder in libs/crn.
#include "renderer/image_files/formats.h"

#include "core/log/log.h"
#include "crn/unpacker.h"
#include "renderer/tr_common/globals/ref_file.h"

#include <climits>
#include <new>
#include <optional>

namespace {

// 0 for a format that is not supported.
int CompressionBit(crn::Format format)
{
    constexpr std::pair<crn::Format, int> BITS[] = {
        {crn::Format::DXT1, IMGBIT_BC1},  {crn::Format::DXT3, IMGBIT_BC2}, {crn::Format::DXT5, IMGBIT_BC3},
        {crn::Format::DXT5A, IMGBIT_BC4}, {crn::Format::DXN, IMGBIT_BC5},
    };
    for (const auto& [known, bit] : BITS) {
        if (known == format) {
            return bit;
        }
    }
    return 0;
}

// Each code of the block stream takes at least a bit, as its Huffman codes do: for each face of a level, one for the
// references of each group of 2 × 2 blocks, over whole groups, and one for the selectors of each 8-byte half of a
// block.
constexpr uint64_t BLOCKS_PER_GROUP = 4;
constexpr uint64_t HALF_BLOCK_SIZE = 8;

uint64_t LeastLevelSize(const crn::Header& header, size_t level)
{
    const uint64_t groups = uint64_t{(header.BlocksAcross(level) + 1) / 2} * ((header.BlocksDown(level) + 1) / 2);
    const uint64_t codes = groups * (1 + BLOCKS_PER_GROUP * header.BlockSize() / HALF_BLOCK_SIZE);
    return (header.faces * codes + CHAR_BIT - 1) / CHAR_BIT;
}

// The decoder reads zero bits past the end of a level, which decode as well as any, so a short file would yield a
// whole texture of the size it claims.
bool CheckLevelsHold(const std::string& path, const crn::Header& header, size_t fileSize)
{
    const std::vector<uint32_t>& offsets = header.levelOffsets;
    for (size_t level = 0; level < offsets.size(); level++) {
        const size_t start = offsets[level];
        const size_t end = level + 1 < offsets.size() ? offsets[level + 1] : fileSize;
        // A level that is not a range of the file is refused once the unpacker has it.
        if (start < end && end <= fileSize && end - start < LeastLevelSize(header, level)) {
            Log::Warn("CRN image '%s' is too short for level '%d': it has %d bytes, and the level needs at least %d",
                      path, level, end - start, LeastLevelSize(header, level));
            return false;
        }
    }
    return true;
}

// Runs the step on each level in order, and stops at the first that fails with the warning for it.
template <typename Step>
bool EachLevel(const std::string& path, const crn::Header& header, Step step)
{
    for (size_t level = 0; level < header.levelOffsets.size(); level++) {
        try {
            if (!step(level)) {
                Log::Warn("CRN image '%s' has bad level '%d'", path, level);
                return false;
            }
        } catch (const crn::crn_decode_error& error) {
            Log::Warn("CRN image '%s' decompression failure for level '%d': %s", path, level, error.what());
            return false;
        }
    }
    return true;
}

DecodedImage UnpackLevels(const std::string& path, crn::crn_unpacker& unpacker, const crn::Header& header)
{
    // A few bytes can declare 128 MB of levels, and a format without a decoder fails whatever its levels hold; a level
    // that lies outside the file, or cannot be decoded, is refused before they are allocated.
    if (!EachLevel(path, header, [&](size_t level) { return unpacker.CanUnpackLevel(level); })) {
        return {};
    }
    DecodedImage image = DecodedImage::Allocate(path, header.width, header.height, CompressionBit(header.format),
                                                static_cast<int>(header.levelOffsets.size()),
                                                header.faces == CUBE_FACES ? CUBE_FACES : 0);
    if (!image) {
        return {};
    }
    const bool unpacked = EachLevel(path, header, [&](size_t level) {
        return unpacker.UnpackLevel(level, std::span(image.pixels).subspan(level * header.faces, header.faces));
    });
    return unpacked ? std::move(image) : DecodedImage();
}

} // namespace

DecodedImage LoadCRN(const std::string& path, uint8_t)
{
    const RefFile file(path);
    if (!file) {
        return {};
    }
    const std::optional<crn::Header> header = crn::check_crn_header(file.Bytes());
    if (!header) {
        Log::Warn("CRN image '%s' has an invalid header", path);
        return {};
    }
    if (!CompressionBit(header->format)) {
        Log::Warn("CRN image '%s' has unsupported format '%s'", path, crn::FormatName(header->format));
        return {};
    }
    if (!CheckLevelsHold(path, *header, file.Bytes().size())) {
        return {};
    }

    // The tables and palettes are what the decoder allocates, by counts of at most 16 bits.
    std::optional<crn::crn_unpacker> unpacker;
    try {
        unpacker.emplace(file.Bytes(), *header);
    } catch (const crn::crn_decode_error&) {
    } catch (const std::bad_alloc&) {
    }
    if (!unpacker) {
        Log::Warn("CRN image '%s' has bad data", path);
        return {};
    }
    return UnpackLevels(path, *unpacker, *header);
}
