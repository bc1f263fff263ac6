// Reads the palettes. Each entry is coded as its difference from the one before.
#include "crn/palettes.h"

namespace crn {

// Each reader opens its section, receives its models, which come first in the stream, and then
// decodes one entry after another, with running values that start at zero. Endpoint differences
// are added and wrap within their field, while selector differences are XORed in. Endpoints fill
// the low bits of an entry and selectors the bits above, 32 and 32 for colour, 16 and 48 for
// alpha, so that two entries can be ORed without overlap.
Palette ReadColorEndpoints(Bytes file, const Section& section)
{
    symbol_codec codec = open_bit_section(file, section);
    const static_huffman_data_model redAndBlue = codec.decode_receive_static_data_model();
    const static_huffman_data_model green = codec.decode_receive_static_data_model();

    struct Channel {
        const static_huffman_data_model& model;
        uint32_t mask;
        int shift;
        uint32_t value = 0;
    };
    // Two colours in RGB 5:6:5, in the order in which they are sent.
    Channel channels[] = {{redAndBlue, 31, 11}, {green, 63, 5},  {redAndBlue, 31, 0},
                          {redAndBlue, 31, 27}, {green, 63, 21}, {redAndBlue, 31, 16}};

    Palette palette(section.entryCount);
    for (uint64_t& entry : palette) {
        for (Channel& channel : channels) {
            // The mask makes the sum wrap within the channel: red 30 plus a difference of 3 is 33,
            // which becomes 1.
            channel.value = (channel.value + codec.decode(channel.model)) & channel.mask;
            entry |= channel.value << channel.shift;
        }
    }
    return palette;
}

Palette ReadColorSelectors(Bytes file, const Section& section)
{
    constexpr int ENDPOINT_BITS = 32;
    symbol_codec codec = open_bit_section(file, section);
    const static_huffman_data_model model = codec.decode_receive_static_data_model();

    Palette palette(section.entryCount);
    // Stays in linear order from entry to entry, because the differences apply to that order and
    // not to the codes of a block.
    uint32_t linear = 0;
    for (uint64_t& entry : palette) {
        // One symbol changes two neighbouring texels of 2 bits each, so eight symbols cover all
        // sixteen.
        for (int shift = 0; shift < 32; shift += 4) {
            linear ^= codec.decode(model) << shift;
        }
        // Turns 0, 1, 2, 3 into 0, 2, 3, 1 in all sixteen fields at once.
        const uint32_t codes = ((linear ^ linear << 1) & 0xAAAAAAAA) | (linear >> 1 & 0x55555555);
        entry = uint64_t{codes} << ENDPOINT_BITS;
    }
    return palette;
}

Palette ReadAlphaEndpoints(Bytes file, const Section& section)
{
    symbol_codec codec = open_bit_section(file, section);
    const static_huffman_data_model model = codec.decode_receive_static_data_model();

    Palette palette(section.entryCount);
    uint8_t first = 0;
    uint8_t second = 0;
    for (uint64_t& entry : palette) {
        // The cast wraps at 256: 250 plus a difference of 10 becomes 4.
        first = static_cast<uint8_t>(first + codec.decode(model));
        second = static_cast<uint8_t>(second + codec.decode(model));
        entry = first | second << 8;
    }
    return palette;
}

Palette ReadAlphaSelectors(Bytes file, const Section& section)
{
    constexpr int ENDPOINT_BITS = 16;
    constexpr int SELECTOR_BITS = 3;
    constexpr int HALF_BITS = 8 * SELECTOR_BITS;
    symbol_codec codec = open_bit_section(file, section);
    const static_huffman_data_model model = codec.decode_receive_static_data_model();

    Palette palette(section.entryCount);
    uint32_t halves[2] = {}; // the linear selectors of the upper and the lower eight texels
    for (uint64_t& entry : palette) {
        int position = ENDPOINT_BITS;
        // Position runs on across both halves, from bit 16 to 40 and then to 64, so it must not be
        // reset between them.
        for (uint32_t& linear : halves) {
            // A symbol holds two selectors of 3 bits, so four symbols update the eight texels of a
            // half.
            for (int shift = 0; shift < HALF_BITS; shift += 2 * SELECTOR_BITS) {
                linear ^= codec.decode(model) << shift;
            }
            for (int shift = 0; shift < HALF_BITS; shift += SELECTOR_BITS, position += SELECTOR_BITS) {
                entry |= uint64_t{g_dxt5_from_linear[linear >> shift & 7]} << position;
            }
        }
    }
    return palette;
}

} // namespace crn
