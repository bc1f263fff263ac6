// The block stream: for each block, where its endpoints come from, and its selectors.
#include "crn/unpacker.h"

namespace crn {
namespace {

// The constructor reads the models and palettes once, and UnpackLevel then decodes a level's faces
// from one continuous stream. For each block UnpackFace takes a reference, updates the endpoint
// index of each part, and reads a selector index for each part; the two palette entries ORed
// together are the 8 bytes written. The columns remember the row above, and they carry over
// between faces and levels, so the order of decoding matters.
constexpr size_t PART_SIZE = 8;

// Where a block's endpoints come from; the two further values take those of the block above.
enum Reference : uint8_t { NEW_ENDPOINTS = 0, AS_PREVIOUS_BLOCK = 1 };
constexpr int REFERENCE_BITS = 2;
constexpr uint32_t REFERENCE_MASK = 3;

// The stream covers whole groups of 2 x 2 blocks.
uint32_t RoundUpToEven(uint32_t count)
{
    return count + count % 2;
}

// Indexes come from the stream and are not bounded by the palette's size. An empty palette, as in
// a DXT5 file without alpha endpoints, throws here too.
uint64_t Entry(const Palette& palette, uint32_t index)
{
    if (index >= palette.size()) {
        throw crn_decode_error();
    }
    return palette[index];
}

void StoreLittleEndian(uint64_t value, uint8_t* output)
{
    for (size_t i = 0; i < PART_SIZE; i++) {
        output[i] = static_cast<uint8_t>(value >> 8 * i);
    }
}

} // namespace

crn_unpacker::crn_unpacker(Bytes file, Header fileHeader) : file(file), header(std::move(fileHeader))
{
    const bool hasColor = header.colorEndpoints.entryCount > 0;
    const bool hasAlpha = header.alphaEndpoints.entryCount > 0;
    if (!hasColor && !hasAlpha) {
        throw crn_decode_error();
    }

    symbol_codec tables = open_bit_section(file, header.tables);
    references = tables.decode_receive_static_data_model();
    if (hasColor) {
        // The braces matter: they evaluate the two models from left to right, in the order of the
        // stream, which the arguments of a plain function call would not guarantee.
        color = {tables.decode_receive_static_data_model(), tables.decode_receive_static_data_model(),
                 ReadColorEndpoints(file, header.colorEndpoints), ReadColorSelectors(file, header.colorSelectors)};
    }
    if (hasAlpha) {
        alpha = {tables.decode_receive_static_data_model(), tables.decode_receive_static_data_model(),
                 ReadAlphaEndpoints(file, header.alphaEndpoints), ReadAlphaSelectors(file, header.alphaSelectors)};
    }
    // Sized for level 0 and used for each later level, which must therefore be no wider.
    columns.resize(RoundUpToEven(header.BlocksAcross(0)));
}

std::vector<crn_unpacker::Part> crn_unpacker::BlockParts() const
{
    switch (header.format) {
    case Format::DXT1:
        return {{&color, 0}};
    case Format::DXT5:
        // Colour comes first in the stream although it lies in the second 8 bytes of the block.
        return {{&color, PART_SIZE}, {&alpha, 0}};
    case Format::DXN:
        // Both parts share the alpha models and palettes, but each has its own running index.
        return {{&alpha, 0}, {&alpha, PART_SIZE}};
    case Format::DXT5A:
        return {{&alpha, 0}};
    default:
        return {};
    }
}

Bytes crn_unpacker::LevelBytes(size_t level) const
{
    const size_t start = header.levelOffsets.at(level);
    // The last level runs to the end of the file. With offsets 100 and 400 in a file of 300 bytes,
    // level 0 is returned empty, while level 1 throws because 300 <= 400.
    const size_t end = level + 1 < header.levelOffsets.size() ? header.levelOffsets[level + 1] : file.size();
    if (end <= start) {
        throw crn_decode_error();
    }
    return end > file.size() ? Bytes() : file.subspan(start, end - start);
}

bool crn_unpacker::CanUnpackLevel(size_t level) const
{
    return !LevelBytes(level).empty() && !BlockParts().empty();
}

bool crn_unpacker::UnpackLevel(size_t level, std::span<uint8_t* const> faces)
{
    const Bytes bytes = LevelBytes(level);
    const std::vector<Part> parts = BlockParts();
    if (bytes.empty() || parts.empty() || faces.size() != header.faces) {
        return false;
    }

    symbol_codec codec(bytes);
    // Starts at zero for each level, but runs on from one face to the next, as the codec does.
    EndpointIndexes running{};
    for (uint8_t* const face : faces) {
        UnpackFace(codec, level, parts, running, face);
    }
    return true;
}

void crn_unpacker::UnpackFace(symbol_codec& codec, size_t level, std::span<const Part> parts, EndpointIndexes& running,
                              uint8_t* output)
{
    const uint32_t across = header.BlocksAcross(level);
    const uint32_t down = header.BlocksDown(level);
    uint32_t group = 0; // the references of a group of 2 x 2 blocks, column by column

    const auto nextReference = [&](uint32_t x, uint32_t y) -> uint32_t {
        if (y % 2 == 1) {
            return columns[x].referenceBelow;
        }
        // One symbol holds four references of 2 bits: this block, the one below, then the same for
        // the next column. Symbol 4, binary 00000100, gives the left block new endpoints and makes
        // the one below it reuse those of the block decoded before it.
        group = x % 2 == 0 ? codec.decode(references) : group >> 2 * REFERENCE_BITS;
        columns[x].referenceBelow = group >> REFERENCE_BITS & REFERENCE_MASK;
        return group & REFERENCE_MASK;
    };

    const auto updateEndpoints = [&](uint32_t reference, Column& column) {
        for (size_t i = 0; i < parts.size(); i++) {
            if (reference == NEW_ENDPOINTS) {
                const Channel& channel = *parts[i].channel;
                const auto count = static_cast<uint32_t>(channel.endpoints.size());
                running[i] += codec.decode(channel.endpointDeltas);
                // The index wraps round the palette: 7 + 5 with 10 entries gives 2. One
                // subtraction is enough for a difference below the count; Entry rejects a larger
                // index when the block is written.
                running[i] -= running[i] >= count ? count : 0;
            } else if (reference != AS_PREVIOUS_BLOCK) {
                // In the first row this is what the last row of the previous face or level left,
                // or zero at the very start.
                running[i] = column.endpoints[i];
            }
            // Stored even when the index did not change, since the block below may refer to it.
            column.endpoints[i] = static_cast<uint16_t>(running[i]);
        }
    };

    for (uint32_t y = 0; y < RoundUpToEven(down); y++) {
        // Blocks that pad the level to an even size are decoded too, to keep the stream in step,
        // but not written: a level 5 blocks across reads 6 columns.
        for (uint32_t x = 0; x < RoundUpToEven(across); x++) {
            updateEndpoints(nextReference(x, y), columns[x]);
            for (size_t i = 0; i < parts.size(); i++) {
                const Channel& channel = *parts[i].channel;
                const uint32_t selector = codec.decode(channel.selectorIndexes);
                if (x < across && y < down) {
                    StoreLittleEndian(Entry(channel.endpoints, running[i]) | Entry(channel.selectors, selector),
                                      output + (y * across + x) * parts.size() * PART_SIZE + parts[i].byteOffset);
                }
            }
        }
    }
}

} // namespace crn
