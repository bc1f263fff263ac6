// The fixed Huffman code of game messages, as look-up tables for both directions.

#pragma once

#include "network/coding/huffman_tree.h"

struct FixedCode {
    static constexpr int MAX_LENGTH = 11;

    struct Decoded {
        uint16_t symbol; // a byte, or HUFF_NYT, which no writer produces
        uint16_t length;
    };

    std::array<HuffmanCode, 256> encode;
    std::array<Decoded, 1 << MAX_LENGTH> decode; // by the next MAX_LENGTH bits of a message
};

// Built on first use.
const FixedCode& GetFixedCode();
