// Bandwidth, load and CPU figures.
#include "server/statistics.h"

#include "core/log/log.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Gathers figures frame by frame and publishes them in blocks, so that a single slow frame hardly
// shows. Bandwidth is averaged over a window of frames, load over several long samples, and CPU
// time over the last complete block. The three records share no state.
constexpr int FRAMES_PER_LOAD_SAMPLE = 600;
constexpr int FRAMES_PER_CPU_BLOCK = 100;

template <size_t Size>
float Mean(const std::array<int32_t, Size>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0f) / Size;
}

} // namespace

void BandwidthStatistics::EndFrame(int clientCount)
{
    bpsWindow[bpsWindowSteps] = bpsTotalBytes;
    ucompWindow[bpsWindowSteps] = ucompTotalBytes;
    bpsMaxBytes = std::max(bpsMaxBytes, bpsTotalBytes);
    ucompMaxBytes = std::max(ucompMaxBytes, ucompTotalBytes);
    if (++bpsWindowSteps < WINDOW_FRAMES) {
        return;
    }
    bpsWindowSteps = 0;

    const float sent = Mean(bpsWindow);
    const float uncompressed = Mean(ucompWindow);
    // The share saved by coding: 300 bytes sent for 400 uncompressed gives 25. A window without
    // traffic counts as 0, which avoids dividing by zero.
    const float ratio = uncompressed > 0 ? 100 - sent / uncompressed * 100 : 0;
    ucompAve += ratio;
    ucompNum++;
    Log::Debug("bpspc(%2.0f) bps(%2.0f) pk(%i) ubps(%2.0f) upk(%i) cr(%2.2f) acr(%2.2f)", sent / clientCount, sent,
               bpsMaxBytes, uncompressed, ucompMaxBytes, ratio, ucompAve / ucompNum);
}

void LoadStatistics::AddFrame(int spentMsec, int frameMsec)
{
    totalFrameTime += spentMsec;
    if (++currentFrameIndex < FRAMES_PER_LOAD_SAMPLE) {
        return;
    }
    const int sampleCount = static_cast<int>(sampleTimes.size());
    // The samples form a ring, so the newest replaces the oldest. Each is a mean in whole
    // milliseconds.
    sampleTimes[currentSampleIndex++ % sampleCount] = totalFrameTime / FRAMES_PER_LOAD_SAMPLE;
    totalFrameTime = currentFrameIndex = 0;

    // True from the seventh sample on, after 4200 frames; until then the load stays UNKNOWN. A
    // mean of 10 ms with a frameMsec of 50 gives 20 percent.
    if (currentSampleIndex > sampleCount) {
        const int meanMsec = std::accumulate(sampleTimes.begin(), sampleTimes.end(), 0) / sampleCount;
        serverLoad = static_cast<int32_t>(static_cast<float>(meanMsec) / static_cast<float>(frameMsec) * 100);
    }
}

void CpuStatistics::AddFrame(int spentMsec)
{
    active += spentMsec / 1000.0;
    if (++count == FRAMES_PER_CPU_BLOCK) {
        // Latched and cleared together, so that BusyPercent never mixes two blocks.
        latchedActive = std::exchange(active, 0);
        latchedIdle = std::exchange(idle, 0);
        count = 0;
    }
}

float CpuStatistics::BusyPercent() const
{
    const auto total = static_cast<float>(latchedActive + latchedIdle);
    // Zero until a first block has been latched with some time in it.
    return total == 0 ? 0 : static_cast<float>(latchedActive * 100 / total);
}
