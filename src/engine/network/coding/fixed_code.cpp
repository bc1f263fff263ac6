// The fixed Huffman code: the tree that results from counting each byte value as often as msg_hData says.

#include "network/coding/fixed_code.h"

namespace {

// Part of the protocol: every peer derives its code from these counts.
// clang-format off
constexpr std::array<int, 256> msg_hData = {
    250315, 41193,  6292,  7106,  3730,  3750,  6110, 23283, 33317,  6950,  7838,  9714,  9257, 17259,  3949,  1778,
     8288,  1604,  1590,  1663,  1100,  1213,  1238,  1134,  1749,  1059,  1246,  1149,  1273,  4486,  2805,  3472,
    21819,  1159,  1670,  1066,  1043,  1012,  1053,  1070,  1726,   888,  1180,   850,   960,   780,  1752,  3296,
    10630,  4514,  5881,  2685,  4650,  3837,  2093,  1867,  2584,  1949,  1972,   940,  1134,  1788,  1670,  1206,
     5719,  6128,  7222,  6654,  3710,  3795,  1492,  1524,  2215,  1140,  1355,   971,  2180,  1248,  1328,  1195,
     1770,  1078,  1264,  1266,  1168,   965,  1155,  1186,  1347,  1228,  1529,  1600,  2617,  2048,  2546,  3275,
     2410,  3585,  2504,  2800,  2675,  6146,  3663,  2840, 14253,  3164,  2221,  1687,  3208,  2739,  3512,  4796,
     4091,  3515,  5288,  4016,  7937,  6031,  5360,  3924,  4892,  3743,  4566,  4807,  5852,  6400,  6225,  8291,
    23243,  7838,  7073,  8935,  5437,  4483,  3641,  5256,  5312,  5328,  5370,  3492,  2458,  1694,  1821,  2121,
     1916,  1149,  1516,  1367,  1236,  1029,  1258,  1104,  1245,  1006,  1149,  1025,  1241,   952,  1287,   997,
     1713,  1009,  1187,   879,  1099,   929,  1078,   951,  1656,   930,  1153,  1030,  1262,  1062,  1214,  1060,
     1621,   930,  1106,   912,  1034,   892,  1158,   990,  1175,   850,  1121,   903,  1087,   920,  1144,  1056,
     3462,  2240,  4397, 12136,  7758,  1345,  1307,  3278,  1950,   886,  1023,  1112,  1077,  1042,  1061,  1071,
     1484,  1001,  1096,   915,  1052,   995,  1070,   876,  1111,   851,  1059,   805,  1112,   923,  1103,   817,
     1899,  1872,   976,   841,  1127,   956,  1159,   950,  7791,   954,  1289,   933,  1127,  3207,  1020,   927,
     1355,   768,  1040,   745,   952,   805,  1073,   740,  1013,   805,  1008,   796,   996,  1057, 11457, 13504,
};
// clang-format on

FixedCode BuildFixedCode()
{
    // The shape of an adaptive tree depends on the order of its updates as well as on the totals,
    // so the bytes are fed in ascending order, each with its whole count at once. Another order
    // could give other codes for the same counts.
    huff_t tree;
    for (size_t byte = 0; byte < msg_hData.size(); byte++) {
        for (int i = 0; i < msg_hData[byte]; i++) {
            tree.Huff_addRef(byte);
        }
    }

    FixedCode fixed{};
    // All 257 symbols have a leaf here, as CodeOf requires: each count in the table is above zero,
    // and the NYT leaf exists from the start. NYT is included so that the readers can recognise
    // its code and treat it as corrupt.
    for (uint16_t symbol = 0; symbol <= HUFF_NYT; symbol++) {
        const HuffmanCode code = tree.CodeOf(symbol);
        if (symbol != HUFF_NYT) {
            fixed.encode[symbol] = code;
        }
        // The code fills the lowest bits of the index and the bits above it may be anything, so
        // each index that ends in the code gets the same entry. A code of 3 bits with the value 5
        // fills 5, 13, 21 and so on, 256 of the 2048 entries. This relies on no code being longer
        // than MAX_LENGTH.
        for (size_t next = code.bits; next < fixed.decode.size(); next += size_t{1} << code.length) {
            fixed.decode[next] = {symbol, static_cast<uint16_t>(code.length)};
        }
    }
    return fixed;
}

} // namespace

const FixedCode& GetFixedCode()
{
    static const FixedCode msgHuff = BuildFixedCode();
    return msgHuff;
}
