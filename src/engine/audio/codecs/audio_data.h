// Decoded sound.
#pragma once

#include <cstdint>
#include <vector>

namespace Audio {

// Without samples it stands for a failure.
struct AudioData {
    // The longest music a game ships runs some ten minutes, and sound effects seconds; a small compressed file that
    // decodes for hours must not take its players' memory.
    static constexpr int64_t MAX_SECONDS = 15 * 60;
    // The richest PCM that any codec gives: what Opus always decodes to, and CD-quality WAV with a little to spare.
    static constexpr int64_t MAX_FRAME_RATE = 48000;
    static constexpr int64_t MAX_FRAME_BYTES = 2 * sizeof(int16_t); // stereo
    // 172.8 MB, far below the 2^31 bytes that OpenAL can take.
    static constexpr int64_t MAX_SIZE = MAX_SECONDS * MAX_FRAME_RATE * MAX_FRAME_BYTES;

    int32_t sampleRate = 0;
    int32_t byteDepth = 0;           // 1 (unsigned) or 2 (signed, little-endian)
    int32_t numberOfChannels = 0;    // 1 or 2
    std::vector<uint8_t> rawSamples; // interleaved, whole frames
};

} // namespace Audio
