// The layout of a WAVE file with one format chunk and one data chunk.
#include "content/sound/wav.h"

#include "content/files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Content {
namespace {

using Frame = int16_t;

// Goes into the file as it lies in memory, so the order and widths of the fields are the format
// itself; a new field or padding would shift all that follows.
struct WavHeader {
    char riffId[4] = {'R', 'I', 'F', 'F'};
    uint32_t riffSize; // of all that follows this field
    char formatLabel[4] = {'W', 'A', 'V', 'E'};
    char formatId[4] = {'f', 'm', 't', ' '};
    uint32_t formatSize = 16;
    uint16_t encoding = 1; // PCM
    uint16_t channels = 1;
    uint32_t sampleRate;
    uint32_t byteRate;
    uint16_t blockAlign = sizeof(Frame);
    uint16_t bitsPerSample = 8 * sizeof(Frame);
    char dataId[4] = {'d', 'a', 't', 'a'};
    uint32_t dataSize;
};
static_assert(sizeof(WavHeader) == 44);

} // namespace

std::string WavFile(std::span<const float> samples, int sampleRate)
{
    WavHeader header;
    header.dataSize = static_cast<uint32_t>(samples.size() * sizeof(Frame));
    // Counts the data and the 36 header bytes after riffSize. A quarter of a second at 22050 Hz is
    // 5512 samples, so dataSize is 11024 and riffSize 11060.
    header.riffSize = header.dataSize + sizeof(header) - offsetof(WavHeader, formatLabel);
    header.sampleRate = static_cast<uint32_t>(sampleRate);
    header.byteRate = header.sampleRate * sizeof(Frame);

    std::string file;
    AppendRecord(file, header);
    for (const float sample : samples) {
        // Clamping comes first, since a louder sample would not fit into 16 bits. -1 becomes
        // -32767, not -32768.
        AppendRecord(file, static_cast<Frame>(std::lround(std::clamp(sample, -1.0f, 1.0f) * INT16_MAX)));
    }
    return file;
}

} // namespace Content
