// One row of a table that tells the delta coders how a state travels. The game modules supply the player state's.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The two values of netField_t::bits that are not the width of an integer.
constexpr int32_t NET_FIELD_FLOAT = 0;
constexpr int32_t NET_FIELD_ARRAY = 99; // player state only: 16 words, each travelling as 16 signed bits
constexpr int NET_FIELD_ARRAY_WORDS = 16;

struct netField_t {
    std::string name; // for debug output
    int32_t offset;   // in bytes, of the field's first 32-bit word
    int32_t bits;     // 1 to 32: unsigned; -1 to -31: signed
    int32_t used = 0; // how often a writer found the field changed
};

using NetcodeTable = std::vector<netField_t>;
