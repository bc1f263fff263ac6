// The list of display modes, of which a test's X server has only one.
#include "support/log_capture.h"
#include "sys/sdl_glimp/modes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr float WIDE = 1920.0f / 1080.0f;

TEST(ModeList, StartsWithTheDesktopsShapeAndSmallSizes)
{
    EXPECT_EQ(GLimp_FormatModeList({{1024, 768}, {1920, 1080}, {1366, 768}, {1680, 1050}, {1280, 720}}, WIDE),
              "1280x720 1366x768 1920x1080 1680x1050 1024x768 ");
}

TEST(ModeList, HoldsAtMost128ModesAnd1023Characters)
{
    const Support::LogCapture log;
    const std::string small = GLimp_FormatModeList(std::vector<ModeSize>(300, {16, 9}), WIDE);
    EXPECT_EQ(std::count(small.begin(), small.end(), 'x'), 128);
    EXPECT_EQ(log.Text(), "");

    EXPECT_EQ(GLimp_FormatModeList(std::vector<ModeSize>(128, {640, 360}), WIDE).size(), 127u * 8);
    EXPECT_TRUE(log.Contains("Skipping mode 640x360, buffer too small"));
}

TEST(WindowSize, PassesTheDisplaysOfOneDeskAndRefusesWhatNoDriverCouldHold)
{
    const struct {
        ModeSize size;
        bool allowed;
    } cases[] = {
        {{640, 480}, true},    {{1, 1}, true},        {{11520, 2160}, true}, // three 4K displays side by side
        {{7680, 4320}, true},  {{16384, 4096}, true}, {{1, 16384}, true},      {{16384, 16384}, false},
        {{8192, 8193}, false}, {{16385, 1}, false},   {{1, 16385}, false},     {{40000, 40000}, false},
        {{0, 480}, false},     {{640, -1}, false},    {{65536, 65536}, false},
    };
    for (const auto& [size, allowed] : cases) {
        EXPECT_EQ(GLimp_SizeWithinBounds(size), allowed) << size.width << "x" << size.height;
    }
}

// The largest window for others: the desktop's, 1920 by 1080 for a display that reports no size, never less than the
// fallback's 640 by 480.
TEST(WindowSize, OthersAreHeldToTheDisplayAndNeverBelowTheFallback)
{
    const struct {
        ModeSize desktop, largest;
    } cases[] = {
        {{2560, 1440}, {2560, 1440}}, {{0, 0}, {1920, 1080}}, {{320, 200}, {640, 480}}, {{800, 0}, {1920, 1080}}};
    for (const auto& [desktop, largest] : cases) {
        const ModeSize found = GLimp_LargestWindowForOthers({desktop, WIDE});
        EXPECT_EQ(found.width, largest.width) << desktop.width << "x" << desktop.height;
        EXPECT_EQ(found.height, largest.height) << desktop.width << "x" << desktop.height;
    }
}

} // namespace
