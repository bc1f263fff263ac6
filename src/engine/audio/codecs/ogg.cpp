// Decodes Ogg Vorbis and Ogg Opus from memory. Damage after the headers ends the sample with what came before it.
#include "audio/codecs/codecs.h"
#include "audio/codecs/ogg_length.h"
#include "core/scope_guard.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <opusfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace Audio {
namespace {

constexpr int BYTE_DEPTH = sizeof(int16_t);
constexpr int CURRENT_LINK = -1;

constexpr int VORBIS_BLOCK_BYTES = 4096;
constexpr int VORBIS_LITTLE_ENDIAN = 0;
constexpr int VORBIS_SIGNED = 1;

constexpr int OPUS_SAMPLE_RATE = 48000;
constexpr int OPUS_PACKET_FRAMES = 5760; // the longest packet, 120 ms

constexpr std::string_view UNREADABLE = "Error while reading %s";

// The libraries' stream is a string_view of the bytes not yet read. It cannot seek.
size_t TakeBytes(void* stream, void* destination, size_t count)
{
    auto& rest = *static_cast<std::string_view*>(stream);
    const size_t taken = rest.copy(static_cast<char*>(destination), count);
    rest.remove_prefix(taken);
    return taken;
}

size_t OggCallbackRead(void* destination, size_t size, size_t count, void* stream)
{
    errno = 0; // vorbisfile tells the end of the file from a failure by it
    return size ? (TakeBytes(stream, destination, size * count) + size - 1) / size : 0;
}

int OpusCallbackRead(void* stream, unsigned char* destination, int bytes)
{
    return bytes > 0 ? static_cast<int>(TakeBytes(stream, destination, static_cast<size_t>(bytes))) : 0;
}

constexpr ov_callbacks Ogg_Callbacks = {OggCallbackRead, nullptr, nullptr, nullptr};
constexpr OpusFileCallbacks Opus_Callbacks = {OpusCallbackRead, nullptr, nullptr, nullptr};

// Whether the frames that the pages tell of take more than `maxSize` bytes, so that the sound need not be decoded to be
// refused. A file that says less than it holds is stopped by Append.
bool AnnouncesTooMuch(int64_t frames, int channels, int64_t maxSize)
{
    return frames > maxSize / (channels * BYTE_DEPTH);
}

// False when the sample would pass `maxSize`. The array doubles as it grows, but its capacity too stays within the
// bound.
bool Append(std::vector<uint8_t>& samples, const void* pcm, int64_t size, int64_t maxSize)
{
    const int64_t needed = std::ssize(samples) + size;
    if (needed > maxSize) {
        return false;
    }
    const auto capacity = static_cast<int64_t>(samples.capacity());
    if (needed > capacity) {
        samples.reserve(static_cast<size_t>(std::min(std::max(needed, 2 * capacity), maxSize)));
    }
    const auto* bytes = static_cast<const uint8_t*>(pcm);
    samples.insert(samples.end(), bytes, bytes + size);
    return true;
}

} // namespace

AudioData LoadOggCodec(std::string_view path, std::string_view file, int64_t maxSize)
{
    OggVorbis_File decoder;
    std::string_view stream = file;
    if (ov_open_callbacks(&stream, &decoder, nullptr, 0, Ogg_Callbacks) != 0) {
        return RejectFile(UNREADABLE, path);
    }
    const Util::ScopeGuard clear([&decoder] { ov_clear(&decoder); });

    if (ov_streams(&decoder) != 1) {
        return RejectFile("Unsupported number of streams in %s.", path);
    }
    const vorbis_info* info = ov_info(&decoder, 0);
    if (!info) {
        return RejectFile("Could not read vorbis_info in %s.", path);
    }
    if (info->channels != 1 && info->channels != 2) {
        return RejectFile("%s has an unsupported number of channels.", path);
    }
    // The decoder ends the sound where a chained stream begins.
    if (AnnouncesTooMuch(OggStreamFrames(file), info->channels, maxSize)) {
        return RejectFile(DECODED_TOO_LARGE, path);
    }

    AudioData data{static_cast<int32_t>(info->rate), BYTE_DEPTH, info->channels, {}};
    alignas(int16_t) char block[VORBIS_BLOCK_BYTES];
    while (true) {
        int link = 0;
        const long size =
            ov_read(&decoder, block, sizeof(block), VORBIS_LITTLE_ENDIAN, BYTE_DEPTH, VORBIS_SIGNED, &link);
        if (size <= 0 || link != 0) {
            return data;
        }
        if (!Append(data.rawSamples, block, size, maxSize)) {
            return RejectFile(DECODED_TOO_LARGE, path);
        }
    }
}

AudioData LoadOpusCodec(std::string_view path, std::string_view file, int64_t maxSize)
{
    std::string_view stream = file;
    const std::unique_ptr<OggOpusFile, decltype(&op_free)> decoder(
        op_open_callbacks(&stream, &Opus_Callbacks, nullptr, 0, nullptr), op_free);
    if (!decoder) {
        return RejectFile(UNREADABLE, path);
    }
    const OpusHead* head = op_head(decoder.get(), CURRENT_LINK);
    if (!head) {
        return RejectFile("Could not read OpusHead in %s", path);
    }
    if (head->stream_count != 1) {
        return RejectFile("Only one stream is supported in Opus files: %s", path);
    }
    const int channels = head->channel_count;
    if (channels != 1 && channels != 2) {
        return RejectFile("Only mono and stereo Opus files are supported: %s", path);
    }
    if (AnnouncesTooMuch(OpusChainFrames(file, channels), channels, maxSize)) {
        return RejectFile(DECODED_TOO_LARGE, path);
    }

    AudioData data{OPUS_SAMPLE_RATE, BYTE_DEPTH, channels, {}};
    std::vector<opus_int16> block(channels * OPUS_PACKET_FRAMES);
    while (true) {
        const int frames = op_read(decoder.get(), block.data(), static_cast<int>(block.size()), nullptr);
        if (frames <= 0 || op_channel_count(decoder.get(), CURRENT_LINK) != channels) {
            return data;
        }
        if (!Append(data.rawSamples, block.data(), frames * channels * BYTE_DEPTH, maxSize)) {
            return RejectFile(DECODED_TOO_LARGE, path);
        }
    }
}

} // namespace Audio
