// Reads RIFF WAVE files. Every encoding is taken as PCM.
#include "audio/codecs/codecs.h"
#include "core/byte_reader.h"

#include <cstddef>

namespace Audio {
namespace {

struct WavHeader {
    char riffId[4];
    uint32_t riffSize;
    char formatLabel[4];
    char chunkId[4];
    uint32_t chunkSize;
    uint16_t encoding;
    uint16_t channels;
    int32_t sampleRate;
    uint32_t byteRate;
    uint16_t blockAlign;
    uint16_t bitsPerSample;
};
static_assert(sizeof(WavHeader) == 36 && offsetof(WavHeader, channels) == 22);

struct ChunkHeader {
    char id[4];
    int32_t size;
};

bool HasLabel(std::string_view file, size_t offset, std::string_view label)
{
    return offset <= file.size() && file.substr(offset).starts_with(label);
}

// The whole frames of the chunk at the reader's start; none when its size cannot be right.
std::vector<uint8_t> ReadFrames(Util::ByteReader chunk, int frameSize)
{
    if (!chunk.Contains<ChunkHeader>(0, 1)) {
        return {};
    }
    const int32_t size = chunk.Read<ChunkHeader>().size;
    if (size <= 0 || size > chunk.Remaining()) {
        return {};
    }
    return chunk.ReadArray<uint8_t>(size - size % frameSize);
}

} // namespace

AudioData LoadWavCodec(std::string_view path, std::string_view file)
{
    constexpr std::string_view NO_DATA_CHUNK = "Could not find the data chunk in %s";
    if (!HasLabel(file, offsetof(WavHeader, formatLabel), "WAVE")) {
        return RejectFile("The format label in %s is not \"WAVE\".", path);
    }
    if (!HasLabel(file, offsetof(WavHeader, chunkId), "fmt ")) {
        return RejectFile("The Chunk1ID in %s is not \"fmt\".", path);
    }
    const Util::ByteReader reader(file);
    if (!reader.Contains<WavHeader>(0, 1)) {
        return RejectFile(NO_DATA_CHUNK, path);
    }

    const auto header = reader.At<WavHeader>(0);
    const int byteDepth = header.bitsPerSample / 8;
    if (header.channels != 1 && header.channels != 2) {
        return RejectFile("%s has an unsupported number of channels.", path);
    }
    if (byteDepth != 1 && byteDepth != 2) {
        return RejectFile("%s has an unsupported bytedepth.", path);
    }

    // A search rather than a walk over the chunks, so files whose chunk sizes are wrong still play.
    const size_t marker = file.find("data", sizeof(WavHeader));
    if (marker == file.npos) {
        return RejectFile(NO_DATA_CHUNK, path);
    }
    std::vector<uint8_t> frames = ReadFrames(reader.From(static_cast<int64_t>(marker)), byteDepth * header.channels);
    if (frames.empty() || header.sampleRate <= 0) {
        return RejectFile("Error in reading %s.", path);
    }
    return {header.sampleRate, byteDepth, header.channels, std::move(frames)};
}

} // namespace Audio
