// The four palettes. A half block of 8 bytes, colour or alpha, is an endpoint entry ORed with a selector entry.
#pragma once

#include "crn/huffman.h"

namespace crn {

// Each entry has its bits where they lie in the half block, read as a little-endian number.
using Palette = std::vector<uint64_t>;

// Linear alpha selectors, from the first endpoint to the second, as the codes of a block.
inline constexpr uint8_t g_dxt5_from_linear[8] = {0, 2, 3, 4, 5, 6, 7, 1};

// All throw crn_decode_error on bad data.
Palette ReadColorEndpoints(Bytes file, const Section& section);
Palette ReadColorSelectors(Bytes file, const Section& section);
Palette ReadAlphaEndpoints(Bytes file, const Section& section);
Palette ReadAlphaSelectors(Bytes file, const Section& section);

} // namespace crn
