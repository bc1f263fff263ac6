// Sounds whose decoded length would pass what a real asset needs are refused, and early where the file tells.
#include "audio/codecs/codecs.h"
#include "audio/codecs/ogg_length.h"
#include "audio/tones.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cstring>

using namespace Audio;

namespace {

using Codec = AudioData (*)(std::string_view path, std::string_view file, int64_t maxSize);

constexpr std::string_view TOO_LARGE = "^3Warn: x is too large once decoded.\n";

// A page of the file's first stream that holds no packet and says that the stream has reached `granule`. Put after the
// page that ends the stream, it changes nothing that a decoder reads, only what the end of the file tells.
std::string EndPage(std::string_view file, int64_t granule)
{
    constexpr size_t HEADER_SIZE = 27, GRANULE = 6, SERIAL = 14, SEQUENCE = 18;
    constexpr uint32_t LATE_SEQUENCE = 1u << 30;
    std::string header(HEADER_SIZE, '\0');
    header.replace(0, 4, "OggS");
    std::memcpy(&header[GRANULE], &granule, sizeof(granule));
    header.replace(SERIAL, 4, file.substr(SERIAL, 4));
    std::memcpy(&header[SEQUENCE], &LATE_SEQUENCE, sizeof(LATE_SEQUENCE));
    ogg_page page{reinterpret_cast<unsigned char*>(header.data()), HEADER_SIZE, nullptr, 0};
    ogg_page_checksum_set(&page);
    return header;
}

struct Refusal {
    std::string_view what;
    std::string file;
    int64_t maxSize;
    bool refused;
};

void ExpectRefusals(Codec codec, const std::vector<uint8_t>& whole, const std::vector<Refusal>& cases)
{
    for (const auto& [what, file, maxSize, refused] : cases) {
        const Support::LogCapture log;
        const AudioData data = codec("x", file, maxSize);
        if (refused) {
            EXPECT_TRUE(data.rawSamples.empty()) << what;
            EXPECT_EQ(log.Text(), TOO_LARGE) << what;
        } else {
            EXPECT_EQ(data.rawSamples, whole) << what;
            EXPECT_LE(std::ssize(data.rawSamples), maxSize) << what;
            EXPECT_LE(static_cast<int64_t>(data.rawSamples.capacity()), maxSize) << what;
            EXPECT_EQ(log.Text(), "") << what;
        }
    }
}

TEST(CodecBounds, AnHourOfOpusIsRefusedWithoutDecodingIt)
{
    // Seconds of sound whose last page says that it lasts two hours: decoded, it would be kept, so only its pages can
    // have it refused.
    constexpr int64_t HOUR_FRAMES = int64_t{60} * 60 * 48000;
    const std::string seconds = Tone{.hertz = 880, .seconds = 5}.Opus();
    const std::string saysHours = seconds + EndPage(seconds, 2 * HOUR_FRAMES);
    // The decoder plays on through chained streams of the same channel count, so a first stream of a few seconds
    // hides nothing.
    const std::pair<std::string_view, std::string> files[] = {
        {"one stream", SilentOpus(60)},
        {"a short stream chained to a long one", Tone{.seconds = 5}.Opus() + SilentOpus(60)},
        {"one stream whose pages say hours", saysHours},
        {"a short stream chained to one whose pages say hours", Tone{.seconds = 5}.Opus() + saysHours},
    };
    // Without its last page the chain is kept.
    ASSERT_FALSE(LoadOpusCodec("seconds.opus", Tone{.seconds = 5}.Opus() + seconds).rawSamples.empty());
    for (const auto& [what, hour] : files) {
        const Support::LogCapture log;
        const AudioData data = LoadOpusCodec("hour.opus", hour);

        EXPECT_TRUE(data.rawSamples.empty()) << what;
        EXPECT_EQ(log.Text(), "^3Warn: hour.opus is too large once decoded.\n") << what;
    }
}

TEST(CodecBounds, OggPagesTellTheLengthOfTheFirstStreamWithinAPage)
{
    // A page of this tone holds up to 1.6 s of it.
    const Tone tone{.seconds = 10, .channels = 2};
    const std::pair<std::string, double> files[] = {
        {tone.Ogg(), 44100}, {tone.Opus(), 48000}, {tone.Opus() + Tone{.hertz = 880, .seconds = 20}.Opus(), 48000}};
    for (const auto& [file, rate] : files) {
        const double seconds = OggStreamFrames(file) / rate;
        EXPECT_LE(seconds, 10.0);
        EXPECT_GT(seconds, 8.0);
    }
    EXPECT_EQ(OggStreamFrames(tone.Wav()), 0);
    EXPECT_EQ(OggStreamFrames(tone.Ogg().substr(0, 6000)), 0); // no page of sound ends after the first
}

// Both Ogg codecs keep the bound on what they decode, whatever the last page says.
TEST(CodecBounds, OggSoundsPastTheBoundAreRefusedWhateverTheirPagesSay)
{
    const Tone tone{.seconds = 3, .channels = 2};
    const std::pair<Codec, std::string> files[] = {{LoadOggCodec, tone.Ogg()}, {LoadOpusCodec, tone.Opus()}};
    for (const auto& [codec, file] : files) {
        const AudioData whole = codec("x", file, AudioData::MAX_SIZE);
        const auto size = std::ssize(whole.rawSamples);
        const int64_t frame = whole.byteDepth * whole.numberOfChannels;
        const int64_t frames = OggStreamFrames(file);
        const int64_t late = int64_t{1} << 40;
        const std::string overstated = file + EndPage(file, late);
        const int64_t start = late - OggStreamFrames(overstated);
        const std::string understated = file + EndPage(file, start + frames / 10);
        ASSERT_GT(frames, 0);
        ASSERT_EQ(OggStreamFrames(understated), frames / 10);
        ExpectRefusals(codec, whole.rawSamples,
                       {
                           {"just within", file, size, false},
                           {"one frame past", file, size - frame, true},
                           {"past, where the last page says it is short", understated, size / 2, true},
                           {"within, where the last page says it is short", understated, size, false},
                           {"within, where the last page says it is long", overstated, size, true},
                       });
    }
}

TEST(CodecBounds, WavSizeIsKnownFromItsHeader)
{
    const std::string file = Tone{.channels = 2}.Wav();
    const AudioData whole = LoadWavCodec("x", file);
    const auto size = std::ssize(whole.rawSamples);
    ExpectRefusals(LoadWavCodec, whole.rawSamples,
                   {{"just within", file, size, false}, {"past", file, size - 1, true}});
}

} // namespace
