// The bit streams of a CRN file: fixed-width fields and canonical Huffman codes, most significant bit first.
#pragma once

#include "crn/header.h"

#include <array>
#include <exception>

namespace crn {

// Raised by data that cannot be decoded.
struct crn_decode_error : std::exception {};

inline constexpr int MAX_CODE_SIZE = 16;

// The order in which the sizes of the code-length code are sent.
inline constexpr std::array<uint8_t, 21> g_most_probable_codelength_codes = {17, 18, 19, 20, 0,  8, 7,  9, 6,  10, 5,
                                                                             11, 4,  12, 3,  13, 2, 14, 1, 15, 16};

// A code: shorter codes come first, and those of one size in the order of their symbols.
class static_huffman_data_model {
public:
    struct Code {
        uint16_t symbol = 0;
        uint8_t size = 0;
    };

    // Has no codes.
    static_huffman_data_model() = default;

    // One size for each symbol, 0 for one that is absent. Throws when there are too many symbols or short codes.
    explicit static_huffman_data_model(Bytes codeSizes);

    // The code that these MAX_CODE_SIZE bits start with. Throws when there is none.
    Code Match(uint32_t bits) const
    {
        const Code code = lookup[bits >> (MAX_CODE_SIZE - tableBits)];
        return code.size ? code : MatchLong(bits);
    }

private:
    // The codes of one size.
    struct Range {
        uint32_t firstCode = 0;
        uint32_t count = 0;
        uint32_t firstIndex = 0; // in sortedSymbols
    };

    void SortSymbols(Bytes codeSizes);
    void FillLookup();
    Code MatchLong(uint32_t bits) const;

    std::array<Range, MAX_CODE_SIZE + 1> ranges{};
    std::vector<uint16_t> sortedSymbols;
    int tableBits = 0;
    std::vector<Code> lookup{1}; // by the first tableBits bits; size 0 where the code is longer
};

// Reads one section. Past its end come zero bits, so a last byte need not be whole.
class symbol_codec {
public:
    explicit symbol_codec(Bytes section) : rest(section) {}

    // At most MAX_CODE_SIZE.
    uint32_t take_bits(int count)
    {
        const uint32_t bits = Peek() >> (MAX_CODE_SIZE - count);
        bitCount -= count;
        return bits;
    }

    uint32_t decode(const static_huffman_data_model& model)
    {
        const static_huffman_data_model::Code code = model.Match(Peek());
        bitCount -= code.size;
        return code.symbol;
    }

    // Reads a model's code sizes, which are themselves Huffman-coded. Throws when they are malformed.
    static_huffman_data_model decode_receive_static_data_model();

private:
    uint32_t Peek()
    {
        for (; bitCount < MAX_CODE_SIZE; bitCount += 8) {
            buffer <<= 8;
            if (!rest.empty()) {
                buffer |= rest.front();
                rest = rest.subspan(1);
            }
        }
        return buffer >> (bitCount - MAX_CODE_SIZE) & ((1 << MAX_CODE_SIZE) - 1);
    }

    static_huffman_data_model ReceiveCodeLengthModel();

    Bytes rest;
    uint32_t buffer = 0; // its lowest bitCount bits are still to be read
    int bitCount = 0;
};

// Throws when the section is empty or leaves the file.
symbol_codec open_bit_section(Bytes file, const Section& section);

} // namespace crn
