// The CRN encoder of the tests.
#include "support/crn_encoder.h"

#include "core/byte_reader.h"
#include "crn/huffman.h"

#include <random>

namespace Support {
namespace {

using crn::Format;

// Packs texture blocks into a CRN file with fixed Huffman codes instead of ones fitted to the
// data. Encoder first runs over all blocks to collect the distinct endpoints and selectors in
// palettes, and then writes blocks as indexes into them. Encode appends the palettes, the code
// tables and the levels, noting each offset in the header, and seals the file last because the
// checksums cover the rest.
constexpr size_t LEVEL_OFFSETS = 70;

class BitWriter {
public:
    // The highest bit goes first, and a zero byte is added whenever the last is full: 5 in 3 bits
    // on an empty writer gives 1010 0000. A count of 0 writes nothing, which Model relies on.
    void Bits(uint32_t value, int count)
    {
        for (int bit = count - 1; bit >= 0; bit--, used++) {
            bytes.resize(used / 8 + 1);
            bytes.back() = static_cast<char>(bytes.back() | (value >> bit & 1) << (7 - used % 8));
        }
    }

    // Every model has one shape: symbol 0 takes 1 bit, 1 to 3 take 4, and the others 13, too many for the table.
    void Symbol(uint32_t symbol)
    {
        // The codes are canonical: 0, then 1000 to 1010, then 1011 followed by nine zeros for
        // symbol 4, counting up from there.
        if (symbol < 4) {
            Bits(symbol ? 7 + symbol : 0, symbol ? 4 : 1);
        } else {
            Bits((11 << 9) + symbol - 4, 13);
        }
    }

    // Some absent symbols follow, so that all four kinds of run occur.
    void Model(size_t symbolCount)
    {
        // Five code lengths are written out one by one below, so a smaller palette still gets five
        // symbols.
        symbolCount = std::max<size_t>(symbolCount, 5);
        Bits(static_cast<uint32_t>(symbolCount) + 4 + 12, 14);
        Bits(21, 5);
        for (int i = 0; i < 21; i++) {
            Bits(5, 3); // all code-length codes take 5 bits, and so are their own numbers
        }
        for (const uint32_t size : {1, 4, 4, 4, 13}) {
            Bits(size, 5);
        }
        // Code 20 repeats the length 13 for 7 to 70 symbols and code 19 for 3 to 6, while one or
        // two left over are written as plain 13s. For 256 symbols, 251 remain and go as 70, 70, 70
        // and 41.
        for (auto left = static_cast<uint32_t>(symbolCount - 5); left > 0;) {
            const uint32_t run = left >= 3 ? std::min(left, 70u) : 1;
            Bits(run >= 7 ? 20 : run >= 3 ? 19 : 13, 5);
            Bits(run - (run >= 7 ? 7 : 3), run >= 7 ? 6 : run >= 3 ? 2 : 0);
            left -= run;
        }
        // Code 17 adds 3 + 1 = 4 absent symbols and code 18 adds 11 + 1 = 12, the 4 + 12 counted
        // in the total above.
        Bits(17 << 3 | 1, 8);
        Bits(18 << 7 | 1, 12);
    }

    std::string bytes;

private:
    size_t used = 0;
};

// A fixed order of codes, from the first endpoint to the second.
uint32_t Linear(uint64_t code, uint32_t count)
{
    return code == 0 ? 0 : code == 1 ? count - 1 : static_cast<uint32_t>(code) - 1;
}

// The palettes of colour or of alpha.
struct Channel {
    bool isColor;
    std::vector<uint64_t> endpoints = {};
    std::vector<uint64_t> selectors = {};

    static uint32_t IndexIn(std::vector<uint64_t>& palette, uint64_t value)
    {
        const size_t index = std::find(palette.begin(), palette.end(), value) - palette.begin();
        if (index == palette.size()) {
            palette.push_back(value);
        }
        return static_cast<uint32_t>(index);
    }

    // The low bits of an 8-byte half are its endpoints and the rest its selectors: 32 and 32 for
    // colour, 16 and 48 for alpha.
    int EndpointBits() const { return isColor ? 32 : 16; }
    uint32_t Endpoint(uint64_t half) { return IndexIn(endpoints, half & ((1ull << EndpointBits()) - 1)); }
    uint32_t Selector(uint64_t half) { return IndexIn(selectors, half >> EndpointBits()); }

    std::string EndpointSection() const
    {
        using Fields = std::vector<std::pair<int, uint32_t>>; // shift, mask
        const Fields fields =
            isColor ? Fields{{11, 31}, {5, 63}, {0, 31}, {27, 31}, {21, 63}, {16, 31}} : Fields{{0, 255}, {8, 255}};
        BitWriter out;
        for (const size_t count : isColor ? std::vector<size_t>{32, 64} : std::vector<size_t>{256}) {
            out.Model(count);
        }
        uint64_t previous = 0;
        for (const uint64_t entry : endpoints) {
            for (const auto& [shift, mask] : fields) {
                // The mask makes each field wrap on its own: from 30 to 2 in a 5-bit field is -28,
                // sent as 4.
                out.Symbol(((entry >> shift) - (previous >> shift)) & mask);
            }
            previous = entry;
        }
        return out.bytes;
    }

    std::string SelectorSection() const
    {
        const int bits = isColor ? 2 : 3;
        const uint32_t count = 1 << bits;
        // Joins the ranks of two adjacent texels, the first in the low bits: colour codes 1 and 2
        // have ranks 3 and 1 and give 3 | 1 << 2 = 7.
        const auto pairAt = [&](uint64_t entry, int pair) {
            return Linear((entry >> 2 * pair * bits) % count, count) |
                   Linear((entry >> (2 * pair + 1) * bits) % count, count) << bits;
        };
        BitWriter out;
        out.Model(count * count);
        uint64_t previous = 0;
        for (const uint64_t entry : selectors) {
            for (int pair = 0; pair < 8; pair++) {
                out.Symbol(pairAt(entry, pair) ^ pairAt(previous, pair));
            }
            previous = entry;
        }
        return out.bytes;
    }
};

crn::Header ShapeOf(const CrnTexture& texture)
{
    return {texture.width, texture.height, texture.faces, texture.format, {}, {}, {}, {}, {}, {}};
}

class Encoder {
public:
    explicit Encoder(const CrnTexture& texture) : texture(texture), shape(ShapeOf(texture))
    {
        const bool hasColor = texture.format != Format::DXN && texture.format != Format::DXT5A;
        // Colour is the first part even where it sits second: a 16-byte block with colour has
        // alpha at 0 and colour at 8. DXN has two alpha halves, which share one palette.
        parts = {{hasColor ? &color : &alpha, hasColor ? shape.BlockSize() - 8 : 0}};
        if (shape.BlockSize() == 16) {
            parts.emplace_back(&alpha, hasColor ? 0 : 8);
        }
        // Deltas wrap at the palette's size, so the palettes have to be whole before any level is written.
        for (size_t level = 0; level < texture.levels.size(); level++) {
            for (size_t block = 0; block < texture.levels[level].size() / shape.BlockSize(); block++) {
                // Called for its side effect of filling the palettes; later calls from Level find
                // each value there and leave the sizes alone.
                IndexesOf(level, block);
            }
        }
    }

    std::string Level(size_t level)
    {
        const uint32_t across = shape.BlocksAcross(level);
        const uint32_t down = shape.BlocksDown(level);
        const uint32_t columns = across + across % 2;
        std::vector<Block> blocks;
        for (uint32_t face = 0; face < texture.faces; face++) {
            for (uint32_t i = 0; i < columns * (down + down % 2); i++) {
                // Odd sizes are padded to even by repeating the last column and row, so that each
                // 2 by 2 group is whole: 3 by 1 blocks become 4 by 2.
                blocks.push_back(IndexesOf(level, (face * down + std::min(i / columns, down - 1)) * across +
                                                      std::min(i % columns, across - 1)));
            }
        }

        const auto previous = [&](size_t i) { return i > 0 ? blocks[i - 1].endpoints : Indexes{}; };
        // 0 means new endpoints, 1 those of the block before, and 2 or 3, by the parity of the
        // column, those of the block above, which wins when both match.
        const auto reference = [&](size_t i) -> uint32_t {
            return i >= columns && blocks[i].endpoints == blocks[i - columns].endpoints
                       ? 2 + i % 2
                       : blocks[i].endpoints == previous(i);
        };
        BitWriter out;
        for (size_t i = 0; i < blocks.size(); i++) {
            if (i % 2 == 0 && i / columns % 2 == 0) {
                // One symbol holds the references of a whole group, from the low bits up: top
                // left, bottom left, top right, bottom right.
                out.Symbol(reference(i) | reference(i + columns) << 2 | reference(i + 1) << 4 |
                           reference(i + columns + 1) << 6);
            }
            for (size_t part = 0; part < parts.size() && reference(i) == 0; part++) {
                const auto count = static_cast<uint32_t>(parts[part].first->endpoints.size());
                // With 5 entries, going from 4 to 1 gives (1 + 5 - 4) % 5 = 2; adding the count
                // first keeps the unsigned difference from wrapping.
                out.Symbol((blocks[i].endpoints[part] + count - previous(i)[part]) % count);
            }
            for (size_t part = 0; part < parts.size(); part++) {
                out.Symbol(blocks[i].selectors[part]);
            }
        }
        return out.bytes;
    }

    std::string Tables() const
    {
        BitWriter out;
        out.Model(256);
        for (const Channel* channel : {&color, &alpha}) {
            if (!channel->endpoints.empty()) {
                out.Model(channel->endpoints.size());
                out.Model(channel->selectors.size());
            }
        }
        return out.bytes;
    }

    Channel color{true};
    Channel alpha{false};

private:
    using Indexes = std::array<uint32_t, 2>;
    struct Block {
        Indexes endpoints{};
        Indexes selectors{};
    };

    Block IndexesOf(size_t level, size_t number)
    {
        Block block;
        for (size_t part = 0; part < parts.size(); part++) {
            const auto half =
                Util::ByteReader(texture.levels[level]).At<uint64_t>(number * shape.BlockSize() + parts[part].second);
            block.endpoints[part] = parts[part].first->Endpoint(half);
            block.selectors[part] = parts[part].first->Selector(half);
        }
        return block;
    }

    const CrnTexture& texture;
    crn::Header shape;
    std::vector<std::pair<Channel*, size_t>> parts; // with their offsets in a block
};

// Writes big-endian over bytes that already exist; bits beyond `size` bytes are dropped.
void Put(std::string& file, size_t offset, size_t size, size_t value)
{
    for (size_t i = size; i-- > 0; value >>= 8) {
        file[offset + i] = static_cast<char>(value);
    }
}

} // namespace

CrnTexture CrnTexture::Random(Format format, uint32_t width, uint32_t height, uint32_t faces, size_t levelCount)
{
    CrnTexture texture{format, width, height, faces, {}};
    const crn::Header shape = ShapeOf(texture);
    std::mt19937 random(width);
    for (size_t level = 0; level < levelCount; level++) {
        std::string& blocks = texture.levels.emplace_back();
        while (blocks.size() < shape.LevelSize(level) * faces) {
            const size_t distance = shape.BlockSize() * (random() % 2 ? 1 : shape.BlocksAcross(level));
            const bool repeats = random() % 2 && distance <= blocks.size();
            for (size_t i = 0; i < shape.BlockSize(); i++) {
                // Copying the first 4 bytes of each 8-byte half repeats the endpoints, while the
                // last 4 stay random.
                blocks += repeats && i % 8 < 4 ? blocks[blocks.size() - distance] : static_cast<char>(random());
            }
        }
    }
    return texture;
}

std::string CrnTexture::Encode() const
{
    Encoder encoder(*this);
    std::string file = "Hx" + std::string(LEVEL_OFFSETS - 2 + 4 * levels.size(), '\0');
    Put(file, 2, 2, file.size());
    Put(file, 12, 7,
        size_t{width} << 40 | size_t{height} << 24 | levels.size() << 16 | faces << 8 | static_cast<size_t>(format));

    size_t descriptor = 33;
    const auto addPalette = [&](const std::string& section, size_t entryCount) {
        // Three bytes of offset, three of size and two of entry count. Four of these fill 33 to
        // 64, the 5 bytes for the tables follow at 65, and the level offsets start at 70.
        Put(file, descriptor, 8, file.size() << 40 | section.size() << 16 | entryCount);
        file += section;
        descriptor += 8;
    };
    for (const Channel* channel : {&encoder.color, &encoder.alpha}) {
        addPalette(channel->EndpointSection(), channel->endpoints.size());
        addPalette(channel->SelectorSection(), channel->selectors.size());
    }
    Put(file, descriptor, 5, encoder.Tables().size() << 24 | file.size());
    file += encoder.Tables();

    for (size_t level = 0; level < levels.size(); level++) {
        Put(file, LEVEL_OFFSETS + 4 * level, 4, file.size());
        file += encoder.Level(level);
    }
    SealCrn(file);
    return file;
}

void SealCrn(std::string& file)
{
    const Util::ByteSpan bytes = Util::AsBytes(file);
    // The clamp lets a test damage the size field and still get a seal; it needs a file of at
    // least 12 bytes.
    const size_t headerSize = std::clamp<size_t>(bytes[2] << 8 | bytes[3], 12, file.size());
    Put(file, 6, 4, file.size());
    Put(file, 10, 2, crn::Crc16(bytes.subspan(headerSize)));
    // Goes last because it covers bytes 6 to 11, which the two lines before fill in.
    Put(file, 4, 2, crn::Crc16(bytes.first(headerSize).subspan(6)));
}

} // namespace Support
