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

// The bytes of whole frames in the chunk at the reader's start; 0 when its size cannot be right.
int64_t FramesSize(Util::ByteReader chunk, int frameSize)
{
    if (!chunk.Contains<ChunkHeader>(0, 1)) {
        return 0;
    }
    const int32_t size = chunk.At<ChunkHeader>(0).size;
    if (size <= 0 || size > chunk.Size() - int64_t{sizeof(ChunkHeader)}) {
        return 0;
    }
    return size - size % frameSize;
}

} // namespace

AudioData LoadWavCodec(std::string_view path, std::string_view file, int64_t maxSize)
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
    const Util::ByteReader chunk = reader.From(static_cast<int64_t>(marker));
    const int64_t size = FramesSize(chunk, byteDepth * header.channels);
    if (size == 0 || header.sampleRate <= 0) {
        return RejectFile("Error in reading %s.", path);
    }
    // The header tells the size, so a sound too long is refused before its bytes are copied.
    if (size > maxSize) {
        return RejectFile(DECODED_TOO_LARGE, path);
    }
    return {header.sampleRate, byteDepth, header.channels, chunk.Array<uint8_t>(sizeof(ChunkHeader), size)};
}

} // namespace Audio
