// Builds and receives Huffman models.
#include "crn/huffman.h"

#include <algorithm>
#include <bit>

namespace crn {
namespace {

// Turns one code size per symbol into a canonical Huffman code that Match can look up. The
// constructor sorts the symbols into ranges by size, then fills a table from those ranges if the
// alphabet is large enough; codes that the table lacks are searched for in the ranges. A model in
// a stream takes two stages: a small model comes first, and the real sizes are decoded with it.
constexpr size_t MAX_SYMBOLS = 8192;
constexpr int MAX_TABLE_BITS = 11;
constexpr size_t MAX_SYMBOLS_WITHOUT_TABLE = 16;

// The widths of a model's fields in the stream.
constexpr int SYMBOL_COUNT_BITS = 14;
constexpr int CODE_LENGTH_COUNT_BITS = 5;
constexpr int CODE_LENGTH_SIZE_BITS = 3;

// The code-length symbols above MAX_CODE_SIZE, in order.
struct Run {
    bool repeatsPrevious; // else it is a run of absent symbols
    int lengthBits;
    uint32_t minimumLength;
};
// With the sent bits added to the minimum, these are runs of 3 to 10 and 11 to 138 absent symbols,
// then of 3 to 6 and 7 to 70 repeats.
constexpr Run RUNS[] = {{false, 3, 3}, {false, 7, 11}, {true, 2, 3}, {true, 6, 7}};

void Require(bool condition)
{
    if (!condition) {
        throw crn_decode_error();
    }
}

} // namespace

static_huffman_data_model::static_huffman_data_model(Bytes codeSizes)
{
    Require(codeSizes.size() <= MAX_SYMBOLS);
    SortSymbols(codeSizes);
    // Without a table tableBits stays 0 and Match finds one empty entry, so each code goes to
    // MatchLong. With 100 symbols the table takes 1 + 7 = 8 bits, or 256 entries.
    if (codeSizes.size() > MAX_SYMBOLS_WITHOUT_TABLE) {
        tableBits = std::min(1 + static_cast<int>(std::bit_width(codeSizes.size() - 1)), MAX_TABLE_BITS);
        FillLookup();
    }
}

// Each size's codes start where the shorter ones ended, doubled for the added bit. Sizes 2, 1, 2
// give symbol 1 the code 0, and symbols 0 and 2 the codes 10 and 11.
void static_huffman_data_model::SortSymbols(Bytes codeSizes)
{
    uint32_t nextCode = 0;
    for (int size = 1; size <= MAX_CODE_SIZE; size++) {
        Range& range = ranges[size];
        range.firstCode = nextCode;
        range.firstIndex = static_cast<uint32_t>(sortedSymbols.size());
        for (size_t symbol = 0; symbol < codeSizes.size(); symbol++) {
            if (codeSizes[symbol] == size) {
                sortedSymbols.push_back(static_cast<uint16_t>(symbol));
                range.count++;
            }
        }
        nextCode = (nextCode + range.count) * 2;
    }
}

void static_huffman_data_model::FillLookup()
{
    lookup.assign(size_t{1} << tableBits, {});
    for (int size = 1; size <= tableBits; size++) {
        const Range& range = ranges[size];
        const int spareBits = tableBits - size;
        // Keeps the fill below inside the table: three codes of size 1 fail here, as 3 > 2.
        Require(range.firstCode + range.count <= 1u << size);
        for (uint32_t i = 0; i < range.count; i++) {
            const Code code{sortedSymbols[range.firstIndex + i], static_cast<uint8_t>(size)};
            std::fill_n(lookup.begin() + ((range.firstCode + i) << spareBits), 1 << spareBits, code);
        }
    }
}

static_huffman_data_model::Code static_huffman_data_model::MatchLong(uint32_t bits) const
{
    for (int size = tableBits + 1; size <= MAX_CODE_SIZE; size++) {
        const Range& range = ranges[size];
        // A prefix below firstCode wraps round to a huge index, so one comparison tests both ends
        // of the range.
        if (const uint32_t index = (bits >> (MAX_CODE_SIZE - size)) - range.firstCode; index < range.count) {
            return {sortedSymbols[range.firstIndex + index], static_cast<uint8_t>(size)};
        }
    }
    throw crn_decode_error();
}

static_huffman_data_model symbol_codec::ReceiveCodeLengthModel()
{
    std::array<uint8_t, g_most_probable_codelength_codes.size()> sizes{};
    const uint32_t count = take_bits(CODE_LENGTH_COUNT_BITS);
    Require(count >= 1 && count <= sizes.size());
    for (uint32_t i = 0; i < count; i++) {
        sizes[g_most_probable_codelength_codes[i]] = static_cast<uint8_t>(take_bits(CODE_LENGTH_SIZE_BITS));
    }
    return static_huffman_data_model(sizes);
}

static_huffman_data_model symbol_codec::decode_receive_static_data_model()
{
    const size_t symbolCount = take_bits(SYMBOL_COUNT_BITS);
    if (symbolCount == 0) {
        return {};
    }
    const static_huffman_data_model codeLengths = ReceiveCodeLengthModel();

    std::vector<uint8_t> sizes;
    while (sizes.size() < symbolCount) {
        const uint32_t symbol = decode(codeLengths);
        if (symbol <= MAX_CODE_SIZE) {
            sizes.push_back(static_cast<uint8_t>(symbol));
            continue;
        }
        // Symbols 17 to 20 pick RUNS[0] to RUNS[3]. Symbol 18 and seven bits worth 5 add 5 + 11 =
        // 16 absent symbols.
        const Run& run = RUNS[symbol - MAX_CODE_SIZE - 1];
        const size_t end = sizes.size() + take_bits(run.lengthBits) + run.minimumLength;
        const uint8_t size = run.repeatsPrevious && !sizes.empty() ? sizes.back() : 0;
        Require(end <= symbolCount && (size > 0 || !run.repeatsPrevious));
        sizes.resize(end, size);
    }
    return static_huffman_data_model(sizes);
}

symbol_codec open_bit_section(Bytes file, const Section& section)
{
    Require(section.size > 0 && size_t{section.offset} + section.size <= file.size());
    return symbol_codec(file.subspan(section.offset, section.size));
}

} // namespace crn
