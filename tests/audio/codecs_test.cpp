// Finding and decoding sound files, sound and damaged.
#include "audio/codecs/codecs.h"
#include "audio/tones.h"
#include "support/log_capture.h"
#include "support/scratch_file_system.h"

#include <gmock/gmock.h>

#include <random>

using namespace Audio;
using testing::HasSubstr;

namespace {

using Codec = AudioData (*)(std::string_view path, std::string_view file, int64_t maxSize);

// The length stays the same as long as the patch fits within the file, so the fields after it keep
// their offsets.
std::string Patched(std::string file, size_t offset, std::string_view bytes)
{
    return file.replace(offset, bytes.size(), bytes);
}

// A refused sound has no samples and a rate of 0, which makes this NaN, and EXPECT_NEAR fails on
// that.
double Seconds(const AudioData& data)
{
    return static_cast<double>(data.rawSamples.size()) / data.byteDepth / data.numberOfChannels / data.sampleRate;
}

TEST(Codecs, RefusalsNameTheFile)
{
    using namespace std::string_view_literals;
    const std::string wav = Tone{}.Wav();
    // The offsets are those of a plain 44-byte WAV header: the label at 8, the first chunk's id at
    // 12, the sample rate at 24, the data chunk's id at 36 and its size at 40. So a cut at 35
    // loses the data chunk, and one at 42 splits its size. The size patched in last is 0x80000000,
    // which is negative as a signed 32-bit number. The sv suffix keeps the zero bytes, at which a
    // plain literal would end.
    const struct {
        Codec codec;
        std::string file;
        std::string warning;
    } cases[] = {
        {LoadWavCodec, wav.substr(0, 11), "The format label in x is not \"WAVE\"."},
        {LoadWavCodec, Patched(wav, 12, "JUNK"), "The Chunk1ID in x is not \"fmt\"."},
        {LoadWavCodec, Tone{.channels = 3}.Wav(), "x has an unsupported number of channels."},
        {LoadWavCodec, Tone{.bits = 24}.Wav(), "x has an unsupported bytedepth."},
        {LoadWavCodec, wav.substr(0, 35), "Could not find the data chunk in x"},
        {LoadWavCodec, wav.substr(0, 42), "Error in reading x."},
        {LoadWavCodec, wav.substr(0, wav.size() - 1), "Error in reading x."},
        {LoadWavCodec, Patched(wav, 24, "\0\0\0\0"sv), "Error in reading x."},
        {LoadWavCodec, Patched(wav, 40, "\0\0\0\x80"sv), "Error in reading x."},
        {LoadOggCodec, wav, "Error while reading x"},
        {LoadOggCodec, Tone{.channels = 3}.Ogg(), "x has an unsupported number of channels."},
        {LoadOpusCodec, Tone{}.Ogg(), "Error while reading x"},
        {LoadOpusCodec, Tone{.channels = 3}.Opus(), "Only one stream is supported in Opus files: x"},
    };
    for (const auto& [codec, file, warning] : cases) {
        const Support::LogCapture log;
        EXPECT_TRUE(codec("x", file, AudioData::MAX_SIZE).rawSamples.empty()) << warning;
        // Comparing the whole log also shows that a refusal warns once.
        EXPECT_EQ(log.Text(), "^3Warn: " + warning + "\n");
    }
}

TEST(Codecs, WavIgnoresTheRiffIdAndIsCutToWholeFrames)
{
    // The data size becomes 11 bytes. A frame of 16-bit stereo takes 4, so two frames, 8 bytes,
    // are kept and the 3 left over are dropped.
    const std::string file = Patched(Patched(Tone{.channels = 2}.Wav(), 0, "JUNK"), 40, std::string("\x0B\0\0\0", 4));
    EXPECT_EQ(LoadWavCodec("x", file).rawSamples.size(), 8u);
}

TEST(Codecs, ChainedFilesNeverMixChannelCounts)
{
    const Tone mono;
    const Tone stereo{.hertz = 880, .channels = 2};
    // Each result is the 0.3 s of the first stream alone. Stereo samples taken as mono would add
    // 0.6 s more.
    EXPECT_NEAR(Seconds(LoadOggCodec("x", mono.Ogg() + stereo.Ogg())), 0.3, 0.001);
    EXPECT_NEAR(Seconds(LoadOpusCodec("x", mono.Opus() + stereo.Opus())), 0.3, 0.001);
    EXPECT_NEAR(Seconds(LoadOpusCodec("x", stereo.Opus() + mono.Opus())), 0.3, 0.001);
}

TEST(Codecs, DamagedFilesGiveWholeFramesOrAtMostOneWarning)
{
    const Tone tone{.seconds = 0.05, .channels = 2};
    const std::pair<Codec, std::string> files[] = {
        {LoadWavCodec, tone.Wav()}, {LoadOggCodec, tone.Ogg()}, {LoadOpusCodec, tone.Opus()}};
    std::mt19937 random(1);
    for (const auto& [codec, whole] : files) {
        for (size_t round = 0; round < 400; round++) {
            std::string file = whole;
            // Rounds go in fours: two damage the first 64 bytes, where the headers are, and two
            // damage any place. Even rounds cut the file there, possibly to nothing, and odd ones
            // overwrite one byte.
            const size_t at = random() % (round % 4 < 2 ? 64 : file.size());
            if (round % 2) {
                file[at] = static_cast<char>(random());
            } else {
                file = whole.substr(0, at);
            }
            const Support::LogCapture log;
            const AudioData data = codec("damaged", file, AudioData::MAX_SIZE);
            // A rate of 0 marks a refusal, which must warn in exactly one line that names the
            // file; the pattern has to match the whole log.
            if (data.sampleRate == 0) {
                ASSERT_THAT(log.Text(), testing::MatchesRegex("\\^3Warn: [^\n]*damaged[^\n]*\n"));
            } else {
                ASSERT_EQ(log.Text(), "");
                ASSERT_EQ(data.rawSamples.size() % (data.byteDepth * data.numberOfChannels), 0u);
            }
        }
    }
}

TEST(Codecs, TheEarliestPackageWinsAndThenTheFormat)
{
    // Each format has its own length, so the length tells which file was decoded.
    const std::string wav = Tone{.seconds = 0.1}.Wav();
    const std::string opus = Tone{.seconds = 0.2}.Opus();
    const std::string ogg = Tone{.seconds = 0.3}.Ogg();
    const Support::ScratchFileSystem fs;
    fs.LoadPak("first", {{"a.ogg", ogg}, {"b.ogg", ogg}, {"b.wav", wav}, {"c.opus", opus}, {"c.ogg", ogg}, {"d", wav}});
    fs.LoadPak("second", {{"a.wav", wav}});

    // For "a", the ogg of the first package beats the wav of the second, yet "a.wav" finds that
    // wav by its exact name. For "b", wav comes before ogg within one package. No "c.wav" exists,
    // so other extensions are tried, and opus comes before ogg.
    const std::pair<std::string_view, double> cases[] = {{"a", 0.3}, {"a.wav", 0.1}, {"b", 0.1}, {"c.wav", 0.2}};
    for (const auto& [name, seconds] : cases) {
        EXPECT_NEAR(Seconds(LoadSoundCodec(name)), seconds, 0.001) << name;
    }
    const Support::LogCapture log;
    // The file "d" exists and holds a good wav, but without an extension no codec is chosen for
    // it.
    EXPECT_TRUE(LoadSoundCodec("d").rawSamples.empty());
    EXPECT_THAT(log.Text(), HasSubstr("No codec available for opening d."));
}

} // namespace
