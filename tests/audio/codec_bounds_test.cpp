// Sounds whose decoded length would pass what a real asset needs are refused, and early where the file tells.
#include "audio/codecs/codecs.h"
#include "audio/tones.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace Audio;

namespace {

TEST(CodecBounds, AnHourOfOpusIsRefusedWithoutDecodingIt)
{
    const std::string hour = SilentOpus(60);
    const Support::LogCapture log;
    const auto start = std::chrono::steady_clock::now();
    const AudioData data = LoadOpusCodec("hour.opus", hour);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_TRUE(data.rawSamples.empty());
    EXPECT_EQ(log.Text(), "^3Warn: hour.opus is too large once decoded.\n");
    // Decoding the bound's worth of it takes seconds; reading its headers and its last page takes milliseconds.
    EXPECT_LT(elapsed, std::chrono::milliseconds(250));
}

} // namespace
