// Decoded sound.
#pragma once

#include <cstdint>
#include <vector>

namespace Audio {

// Without samples it stands for a failure.
struct AudioData {
    // OpenAL takes sizes as signed 32-bit numbers.
    static constexpr int64_t MAX_SIZE = INT32_MAX;

    int32_t sampleRate = 0;
    int32_t byteDepth = 0;           // 1 (unsigned) or 2 (signed, little-endian)
    int32_t numberOfChannels = 0;    // 1 or 2
    std::vector<uint8_t> rawSamples; // interleaved, whole frames
};

} // namespace Audio
